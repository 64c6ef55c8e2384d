package org.nurseday.harness;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.List;
import org.nurseday.app.AppConfig;
import org.nurseday.app.BXFBFriend;
import org.nurseday.app.BXJni;
import org.nurseday.app.PubShareService;
import org.nurseday.app.Recorder;

/**
 * The game's library in a real JVM: the game asks for a rewarded video, the Java part sees the request and
 * answers "watched" through the library's native, and the wallet and the delayed event follow. The other
 * natives are called with ordinary and with null arguments under -Xcheck:jni. Prints one line per failed
 * check and exits 1 when any failed.
 */
public final class GameRoundTrip {
    static native boolean bridgeIsJni();
    static native void prepare(String writableFolder);
    static native void requestBonusVideo(String placement);
    static native int diamonds();
    static native void advance(float seconds);
    static native int[] videoEvents();
    static native void watchFriends();
    static native String[] takeFriendsHeard();
    static native String[] analyticsCalls();

    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL: " + what);
        }
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("game");
        System.loadLibrary(args.length > 1 ? args[1] : "ndgameharness");
        Path folder = Path.of(args.length > 0 ? args[0] : "jvm-game");
        Files.createDirectories(folder);

        // JNI_OnLoad handed the VM to the bridge and to the analytics SDK.
        check(bridgeIsJni(), "JNI_OnLoad installs the JNI bridge");
        String[] reports = analyticsCalls();
        check(reports.length > 0 && reports[0].equals("setJavaVM vm"), "the analytics SDK got the VM: " + Arrays.toString(reports));

        prepare(folder.toAbsolutePath() + "/");
        check(diamonds() == 20, "a fresh wallet holds 20, not " + diamonds());

        // The game asks for a video; Java has one ready and shows it.
        Recorder.clear();
        Recorder.answer("isRewardedVideoReady", true);
        requestBonusVideo("Gem");
        check(Recorder.callsTo("isRewardedVideoReady").size() == 1, "the game asked whether a video is ready: " + Recorder.calls());
        check(Recorder.callsTo("showRewardedVideo").size() == 1, "the game asked Java to show the video: " + Recorder.calls());
        List<String> sent = Arrays.asList(analyticsCalls());
        check(sent.contains("onEvent AD_WillShowBonus ShowTime=Gem"), "the request was reported: " + sent);

        // Java answers: watched in full.
        BXJni.videoDismiss(1);
        check(diamonds() == 50, "watching pays 30 at once: " + diamonds());
        advance(0.2f);
        check(videoEvents().length == 0, "the event waits 0.3 s: " + Arrays.toString(videoEvents()));
        advance(0.2f);
        check(Arrays.equals(videoEvents(), new int[] {30}), "one event with 30: " + Arrays.toString(videoEvents()));

        // The same video reported again pays nothing more.
        BXJni.videoDismiss(1);
        advance(0.5f);
        check(diamonds() == 50, "a second result pays nothing: " + diamonds());
        check(Arrays.equals(videoEvents(), new int[] {30}), "and sends no event: " + Arrays.toString(videoEvents()));

        // The offer wall pays and announces too; closing it only announces.
        BXJni.receivedRewardFromBee7(4);
        BXJni.didCloseRewardFromBee7(2);
        advance(0.5f);
        check(diamonds() == 54, "the offer wall pays: " + diamonds());
        check(Arrays.equals(videoEvents(), new int[] {30, 4}), "the offer wall's event: " + Arrays.toString(videoEvents()));

        // The configuration queries answer the local copy; no cross-promotion entry is available.
        check(AppConfig.getHBannerShowTime() == 2.0f, "banner show time " + AppConfig.getHBannerShowTime());
        check(AppConfig.getFriendGameRate() == 0.7f, "friend-game rate " + AppConfig.getFriendGameRate());
        check(AppConfig.getShowChargingBoost(), "charging boost on by default");
        check(!AppConfig.getIsFriendGame() && !AppConfig.getIsMoreGame() && !AppConfig.getIsStickee(), "switches off by default");
        check(AppConfig.getShowCBRateMiniGame() == 0.5f && AppConfig.getShowCBRateGame() == 1.0f, "more-games rates");
        check(AppConfig.getCustomCBDataTheId() == -1, "no entry: id " + AppConfig.getCustomCBDataTheId());
        check("".equals(AppConfig.getCustomCBDataName()) && "".equals(AppConfig.getCustomCBDataBundleId())
                  && "".equals(AppConfig.getCustomCBDataStoreURL()) && "".equals(AppConfig.getCustomCBDataLocalImagePath()),
              "no entry: empty texts");
        AppConfig.setCurrentCustomCBShowed();

        // Friends are read field by field; null elements and a null list are no trouble.
        watchFriends();
        BXJni.nativeFbGetFriendsDidFinish(new BXFBFriend[] {
            new BXFBFriend(true, "u1", "ios"), null, new BXFBFriend(false, null, "\u00e9\uD83D\uDE00")});
        BXJni.nativeFbGetFriendsDidFinish(null);
        BXJni.nativeFbGetFriendsDidFinish(new BXFBFriend[0]);
        String[] friends = takeFriendsHeard();
        check(Arrays.equals(friends, new String[] {"1|u1|ios", "0||", "0||\u00e9\uD83D\uDE00", "(none)", "(none)"}),
              "friends heard: " + Arrays.toString(friends));

        // The rest, with null texts where Java may pass them.
        BXJni.nativeDidReceiveRemoteNotification(null, "key");
        BXJni.nativeDidReceiveRemoteNotification("Come back!", null);
        BXJni.nativeDidRegisterForRemoteNotificationsWithDeviceToken(null);
        BXJni.nativeDidReceiveFacebookRequestData(null);
        BXJni.nativeDidReceiveFacebookRequestData("request");
        BXJni.nativePhotoIsPickedWithData(null);
        BXJni.nativeFbShareScoreDidFinish();
        BXJni.nativeFbShareScoreDidFailed();
        BXJni.nativeFbSharePictureDidFailed();
        BXJni.nativeFbSharePictureDidFinish();
        BXJni.nativeFbShareAppLinkDidFailed();
        BXJni.nativeFbShareAppLinkDidFinish();
        BXJni.nativeFbGetFriendsDidFailed(null);
        BXJni.nativeFbSendRequstDidFinish("ok");
        BXJni.nativeFbSendRequstDidFailed(null);
        BXJni.nativeFbLoginDidFailed(null);
        BXJni.nativeFbLoginDidFinish("u", null, "t", null, "p", 5L);
        PubShareService.changeTotalMoney(3);
        advance(0.5f);
        check(diamonds() == 54, "the other natives leave the wallet alone: " + diamonds());

        if (failures == 0) System.out.println("game round trip: all checks passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
