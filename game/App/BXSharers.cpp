/*
 * Hands picture saving, sharing and loading-indicator requests straight to the bxjni functions,
 * keeping no state of its own. The indicator is reachable through two classes: showActivity makes
 * the same Java call as showLoadingIndicator, and hideActivity, hideLoadingIndicator and
 * displayComplated all end in the one hide call.
 */
#include "App/BXSharers.h"

#include "App/BXJniCalls.h"
#include "App/BXLoadingIndicator.h"

void BXSharers::saveToAlbumWithFile(const char* path) { bxjni::saveToAlbumWithFile(path); }
void BXSharers::shareImage(const char* path, int, int) { bxjni::shareImage(path); }
void BXSharers::shareByEmailWithFile(const char* path) { bxjni::shareByEmailWithFile(path); }
void BXSharers::shareToTwitterWithFile(const char* path) { bxjni::shareByTwitterWithFile(path); }
void BXSharers::shareToFaceBookWithFile(const char* path) { bxjni::shareByFacebookWithFile(path); }
void BXSharers::showPickPhotoWindow() { bxjni::showPickPhotoWindow(); }
void BXSharers::showActivity(const char*) { bxjni::showLoadingIndicator(); }
void BXSharers::hideActivity() { bxjni::hideLoadingIndicator(); }

void BXLoadingIndicator::showLoadingIndicator() { bxjni::showLoadingIndicator(); }
void BXLoadingIndicator::hideLoadingIndicator() { bxjni::hideLoadingIndicator(); }
void BXLoadingIndicator::displayComplated(const std::string&) { bxjni::hideLoadingIndicator(); }
