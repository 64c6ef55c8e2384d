package org.nurseday.app;

/** The offer wall's money, reported to the library. */
public final class PubShareService {
    private PubShareService() {}

    public static native void changeTotalMoney(int money);
}
