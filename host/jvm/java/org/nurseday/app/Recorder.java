package org.nurseday.app;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

/**
 * What the Java part was asked, and what it answers. Every static method of the bridge classes records its
 * call here and answers what a test scripted for it with {@link #answer}, else false, 0 or an empty text.
 */
public final class Recorder {
    /** One call: the method name and its arguments as received. */
    public static final class Call {
        public final String method;
        public final Object[] args;

        Call(String method, Object[] args) {
            this.method = method;
            this.args = args;
        }

        @Override
        public String toString() {
            StringBuilder sb = new StringBuilder(method).append('(');
            for (int i = 0; i < args.length; ++i) {
                if (i > 0) sb.append(", ");
                Object a = args[i];
                sb.append(a instanceof String[] ? Arrays.toString((String[]) a) : String.valueOf(a));
            }
            return sb.append(')').toString();
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static final Map<String, Object> answers = new ConcurrentHashMap<>();

    private Recorder() {}

    public static void record(String method, Object... args) {
        synchronized (calls) {
            calls.add(new Call(method, args));
        }
    }

    /** Every call so far, in order. */
    public static List<Call> calls() {
        synchronized (calls) {
            return new ArrayList<>(calls);
        }
    }

    /** The calls to one method, in order. */
    public static List<Call> callsTo(String method) {
        List<Call> out = new ArrayList<>();
        for (Call c : calls())
            if (c.method.equals(method)) out.add(c);
        return out;
    }

    public static void clear() {
        synchronized (calls) {
            calls.clear();
        }
        answers.clear();
    }

    /** Scripts the answer of a method: a Boolean, Integer, Long, Float, String or String[]. */
    public static void answer(String method, Object value) {
        answers.put(method, value);
    }

    public static boolean answerBoolean(String method) {
        Object v = answers.get(method);
        return v instanceof Boolean ? (Boolean) v : false;
    }

    public static int answerInt(String method) {
        Object v = answers.get(method);
        return v instanceof Number ? ((Number) v).intValue() : 0;
    }

    public static long answerLong(String method) {
        Object v = answers.get(method);
        return v instanceof Number ? ((Number) v).longValue() : 0L;
    }

    public static float answerFloat(String method) {
        Object v = answers.get(method);
        return v instanceof Number ? ((Number) v).floatValue() : 0f;
    }

    public static String answerString(String method) {
        Object v = answers.get(method);
        return v instanceof String ? (String) v : "";
    }
}
