package org.nurseday.app;

/** One friend as the Java part hands the list to the library. */
public final class BXFBFriend {
    public boolean bInstalled;
    public String uid;
    public String devices;

    public BXFBFriend(boolean bInstalled, String uid, String devices) {
        this.bInstalled = bInstalled;
        this.uid = uid;
        this.devices = devices;
    }
}
