package org.nurseday.harness;

import org.nurseday.app.Recorder;

/** Static methods of every type the bridge carries, called back by the round-trip library. */
public final class Callbacks {
    private Callbacks() {}

    public static boolean negate(boolean b) { Recorder.record("negate", b); return !b; }
    public static int twice(int i) { Recorder.record("twice", i); return 2 * i; }
    public static long next(long l) { Recorder.record("next", l); return l + 1; }
    public static float half(float f) { Recorder.record("half", f); return f / 2; }
    public static double third(double d) { Recorder.record("third", d); return d / 3; }
    public static String greet(String s) { Recorder.record("greet", s); return "hello " + s; }
    public static String[] split(String s) { Recorder.record("split", s); return s.split(","); }
    public static String join(String[] parts) { Recorder.record("join", (Object) parts); return String.join("|", parts); }
    public static void note(String s) { Recorder.record("note", s); }
    public static String nullString() { return null; }
    public static String[] nullArray() { return null; }
    public static String[] arrayWithNull() { return new String[] {"a", null, "b"}; }
    public static int fail() { throw new IllegalStateException("thrown on purpose"); }
}
