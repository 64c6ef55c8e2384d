#pragma once
// The social networks of the Java part. Nothing in the game signs in or shares through them; the
// Java part's answers reach the delegate stored by the last operation that took one.
#include <cstdint>
#include <string>
#include <vector>

/// One friend as the Java part lists them.
struct BXFBFriend {
    bool bInstalled = false;
    std::string uid;
    std::string devices;
    bool bInvited = false;
    bool bSelected = false;
};

/// What the social-network natives report; every operation does nothing unless overridden.
class BXFacebookDelegate {
public:
    virtual ~BXFacebookDelegate() = default;
    virtual void shareScoreDidFinish() {}
    virtual void shareScoreDidFailed() {}
    virtual void sharePictureDidFailed() {}
    virtual void sharePictureDidFinish() {}
    virtual void shareAppLinkDidFailed() {}
    virtual void shareAppLinkDidFinish() {}
    virtual void getFriendsDidFailed(const std::string& /*message*/) {}
    virtual void getFriendsDidFinish(const std::vector<BXFBFriend>& /*friends*/) {}
    virtual void sendRequestDidFinish(const std::string& /*result*/) {}
    virtual void sendRequestDidFailed(const std::string& /*message*/) {}
    virtual void loginDidFailed(const std::string& /*message*/) {}
    virtual void loginDidFinish(const std::string& /*uid*/, const std::string& /*name*/,
                                const std::string& /*token*/, const std::string& /*email*/,
                                const std::string& /*picture*/, int64_t /*expires*/) {}
};

class BXFacebook {
public:
    static constexpr const char* kRequestNotificationName = "BXFACEBOOK_NOTIFICATION_REQUEST";

    /// The delegate the natives report to (not owned; null when none was given).
    static BXFacebookDelegate* getDelegate();
    static void setDelegate(BXFacebookDelegate* delegate);

    static bool isSessionOpen();
    static void logout();
    static void login(BXFacebookDelegate* delegate);
    static void getFriends(BXFacebookDelegate* delegate);
    static void shareScore(int score, BXFacebookDelegate* delegate);
    static void shareAppLink(const std::string& a, const std::string& b, BXFacebookDelegate* delegate);
    static void sharePicture(const std::string& a, const std::string& b, BXFacebookDelegate* delegate);
    static void sendRequest(const std::string& a, const std::string& b, const std::string& c, const std::string& d,
                            const std::string& e, BXFacebookDelegate* delegate);
    static void sendFBFeedDialog() {}
    /// Posts non-empty request data as a string object under "BXFACEBOOK_NOTIFICATION_REQUEST".
    static void handleRequestData(const std::string& data);
};

class BXInstagram {
public:
    static void shareResult(const std::string& text);
    static void askForHelp(const std::string& text);
};

class BXTwitter {
public:
    static void shareResult(const std::string& text);
    static void askForHelp(const std::string& text);
};
