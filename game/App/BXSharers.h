#pragma once
// Saving pictures to the device gallery and sharing them, as the Java part does it.

class BXSharers {
public:
    static void saveToAlbumWithFile(const char* path);
    /// Shares the picture file; x and y (where the sheet would point) are not passed on.
    static void shareImage(const char* path, int x, int y);
    static void shareByEmailWithFile(const char* path);
    static void shareToTwitterWithFile(const char* path);
    static void shareToFaceBookWithFile(const char* path);
    static void showPickPhotoWindow();
    /// The Java part's loading indicator (the text is not passed on).
    static void showActivity(const char* text);
    static void hideActivity();

    // Picked photos are not taken in: these do nothing.
    static void photoIsPickedWithPath(const char*) {}
    static void photoIsPickedWithData(const void*, unsigned int) {}
};
