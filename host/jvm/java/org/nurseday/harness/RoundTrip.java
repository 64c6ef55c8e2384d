package org.nurseday.harness;

import java.util.Arrays;
import java.util.List;
import org.nurseday.app.Recorder;

/**
 * The JVM round trip: Java calls the library's natives, the natives call Java static methods back through
 * the library's Java bridge, and text survives both ways. Prints one line per failed check and exits 1 when
 * any failed.
 */
public final class RoundTrip {
    static native String echo(String s);
    static native String[] echoArray(String[] a);
    static native String decodeModifiedUtf8(byte[] bytes);
    /** Runs the library's own checks of calls into Java; answers the failures, "" when none. */
    static native String callJava();
    /** The same calls from a thread the library starts (attached and detached by the bridge). */
    static native String callJavaFromThread();
    /** Makes `count` calls through the bridge in one native frame; answers how many gave the right result. */
    static native int manyCalls(int count);
    /** The library's log lines since the last call. */
    static native String[] takeLog();

    private static int failures = 0;

    private static void check(boolean ok, String what) {
        if (!ok) {
            ++failures;
            System.out.println("FAIL: " + what);
        }
    }

    private static String show(String s) {
        if (s == null) return "null";
        StringBuilder sb = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            if (c >= 0x20 && c < 0x7f) sb.append(c);
            else sb.append(String.format("\\u%04x", (int) c));
        }
        return sb.append('"').toString();
    }

    private static boolean logHas(String[] lines, String text) {
        for (String l : lines)
            if (l.contains(text)) return true;
        return false;
    }

    private static int count(String[] lines, String text) {
        int n = 0;
        for (String l : lines)
            if (l.contains(text)) ++n;
        return n;
    }

    public static void main(String[] args) {
        System.loadLibrary(args.length > 0 ? args[0] : "ndroundtrip");

        // Java -> native -> Java: strings come back as they went, or with U+FFFD for lone surrogates.
        String[][] echoes = {
            {"", ""},
            {"plain", "plain"},
            {"Zo\u00eb na\u00efve \u20ac", "Zo\u00eb na\u00efve \u20ac"},
            {"\u4e2d\u6587 \u0627\u0644\u0639\u0631\u0628\u064a\u0629", "\u4e2d\u6587 \u0627\u0644\u0639\u0631\u0628\u064a\u0629"},
            {"\uD83D\uDE00 \uD83D\uDC89", "\uD83D\uDE00 \uD83D\uDC89"},
            {"a\u0000b", "a\u0000b"},
            {"\uD800x", "\uFFFDx"},
            {"x\uDC00", "x\uFFFD"},
            {"\uDE00\uD83D", "\uFFFD\uFFFD"},
        };
        for (String[] e : echoes) {
            String got = echo(e[0]);
            check(e[1].equals(got), "echo " + show(e[0]) + " gave " + show(got));
        }
        check("".equals(echo(null)), "echo of null gave " + show(echo(null)));

        String[] arr = echoArray(new String[] {"a", null, "\uD83D\uDE00", "\u00e9"});
        check(Arrays.equals(arr, new String[] {"a", "", "\uD83D\uDE00", "\u00e9"}), "echoArray gave " + Arrays.toString(arr));
        String[] none = echoArray(null);
        check(none != null && none.length == 0, "echoArray of null gave " + Arrays.toString(none));

        // Bytes that are not valid modified UTF-8 decode to U+FFFD, never a crash.
        Object[][] decodes = {
            {new byte[] {(byte) 0xC0, (byte) 0x80}, "\u0000"},
            {new byte[] {(byte) 0xED, (byte) 0xA0, (byte) 0xBD, (byte) 0xED, (byte) 0xB8, (byte) 0x80}, "\uD83D\uDE00"},
            {new byte[] {(byte) 0xFF, 'a'}, "\uFFFDa"},
            {new byte[] {(byte) 0xED, (byte) 0xA0, (byte) 0x80}, "\uFFFD"},
            {new byte[] {(byte) 0xE2, (byte) 0x82}, "\uFFFD"},
            {new byte[] {(byte) 0xC0, (byte) 0xAF}, "\uFFFD\uFFFD"},
            {new byte[] {0, 'z'}, "\uFFFDz"},
            {null, ""},
        };
        for (Object[] d : decodes) {
            String got = decodeModifiedUtf8((byte[]) d[0]);
            check(d[1].equals(got), "decode " + Arrays.toString((byte[]) d[0]) + " gave " + show(got));
        }

        // native -> Java: every type, strings both ways, missing methods and classes, exceptions, nulls.
        Recorder.clear();
        Recorder.answer("isAppInstalled", true);
        Recorder.answer("getAdHeight", 100f);
        Recorder.answer("getAppName", "Nurse Day \u2665 \uD83C\uDFE5");
        takeLog();
        String report = callJava();
        check(report.isEmpty(), "native checks: " + report);
        List<Recorder.Call> greets = Recorder.callsTo("greet");
        check(greets.size() == 1 && "Zo\u00eb \uD83D\uDE00".equals(greets.get(0).args[0]),
              "greet received " + greets);
        List<Recorder.Call> installed = Recorder.callsTo("isAppInstalled");
        check(installed.size() == 1 && "org.example.\u00fcn\u00ef".equals(installed.get(0).args[0]),
              "isAppInstalled received " + installed);
        List<Recorder.Call> notes = Recorder.callsTo("note");
        check(notes.size() == 1 && "\uFFFDok\uFFFD\uFFFD\uFFFD".equals(notes.get(0).args[0]),
              "invalid UTF-8 from the library arrived as " + notes);
        List<Recorder.Call> joins = Recorder.callsTo("join");
        check(joins.size() == 1 && Arrays.equals((String[]) joins.get(0).args[0], new String[] {"x", "\u00ff", "\uD83D\uDE00", ""}),
              "join received " + joins);
        String[] log = takeLog();
        check(count(log, "Callbacks.missing()I") == 1, "a missing method is logged once: " + Arrays.toString(log));
        check(logHas(log, "no class for static org/nurseday/harness/NoSuchClass"), "a missing class is logged: " + Arrays.toString(log));
        check(logHas(log, "thrown on purpose"), "a Java exception is logged: " + Arrays.toString(log));

        report = callJavaFromThread();
        check(report.isEmpty(), "native checks from a thread: " + report);
        log = takeLog();
        check(count(log, "Callbacks.missing()I") == 0, "the missing method was logged again: " + Arrays.toString(log));

        check(manyCalls(5000) == 5000, "many calls in one native frame");

        if (failures == 0) System.out.println("round trip: all checks passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
