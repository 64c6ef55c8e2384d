/*
 * Starts social-network operations in the Java part and remembers who is to hear the answers. One
 * delegate is shared by all operations that take one: each stores its own before calling bxjni, so
 * a later operation replaces the earlier delegate. Instagram and Twitter only forward their text.
 * Incoming request data bypasses the delegate and is posted on the notification centre.
 */
#include "App/BXFacebook.h"

#include "App/BXJniCalls.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Value.h"

namespace {
// Nothing here deletes it, so a delegate that is about to be destroyed while stored must first be
// replaced, for instance with setDelegate(nullptr).
BXFacebookDelegate* gDelegate = nullptr;
}  // namespace

BXFacebookDelegate* BXFacebook::getDelegate() { return gDelegate; }
void BXFacebook::setDelegate(BXFacebookDelegate* delegate) { gDelegate = delegate; }

bool BXFacebook::isSessionOpen() { return bxjni::isSessionOpenFB(); }
void BXFacebook::logout() { bxjni::logoutFB(); }

void BXFacebook::login(BXFacebookDelegate* delegate) {
    // Stored before the call, so an answer that arrives during loginFB already finds the new
    // delegate. Passing null drops the previous one.
    gDelegate = delegate;
    bxjni::loginFB();
}

void BXFacebook::getFriends(BXFacebookDelegate* delegate) {
    gDelegate = delegate;
    bxjni::getFriendsFB();
}

void BXFacebook::shareScore(int score, BXFacebookDelegate* delegate) {
    gDelegate = delegate;
    bxjni::shareScoreFB(score);
}

void BXFacebook::shareAppLink(const std::string& a, const std::string& b, BXFacebookDelegate* delegate) {
    gDelegate = delegate;
    // These pointers are valid only while the caller's strings live.
    bxjni::shareAppLinkFB(a.c_str(), b.c_str());
}

void BXFacebook::sharePicture(const std::string& a, const std::string& b, BXFacebookDelegate* delegate) {
    gDelegate = delegate;
    bxjni::sharePictureFB(a.c_str(), b.c_str());
}

void BXFacebook::sendRequest(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                             const std::string& e, BXFacebookDelegate* delegate) {
    gDelegate = delegate;
    bxjni::sendRequestFB(a.c_str(), b.c_str(), c.c_str(), d.c_str(), e.c_str());
}

void BXFacebook::handleRequestData(const std::string& data) {
    if (data.empty()) return;
    engine::NotificationCenter::getInstance()->postNotification(kRequestNotificationName, engine::String::create(data));
}

void BXInstagram::shareResult(const std::string& text) { bxjni::shareResultToInstagram(text.c_str()); }
void BXInstagram::askForHelp(const std::string& text) { bxjni::askForHelpToInstagram(text.c_str()); }
void BXTwitter::shareResult(const std::string& text) { bxjni::shareResultToTwitter(text.c_str()); }
void BXTwitter::askForHelp(const std::string& text) { bxjni::askForHelpToTwitter(text.c_str()); }
