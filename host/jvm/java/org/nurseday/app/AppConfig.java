package org.nurseday.app;

/** The remote configuration's switches and the cross-promotion entry to show, as the library answers them. */
public final class AppConfig {
    private AppConfig() {}

    public static native boolean getIsFriendGame();
    public static native boolean getIsMoreGame();
    public static native float getShowCBRateMiniGame();
    public static native float getShowCBRateGame();
    public static native float getHBannerShowTime();
    public static native boolean getIsStickee();
    public static native float getFriendGameRate();
    public static native boolean getShowChargingBoost();
    /** The entry's id, or -1 when no entry is available. */
    public static native int getCustomCBDataTheId();
    public static native String getCustomCBDataName();
    public static native String getCustomCBDataBundleId();
    public static native String getCustomCBDataStoreURL();
    public static native String getCustomCBDataLocalImagePath();
    public static native void setCurrentCustomCBShowed();
}
