package com.nuvix.ovrel.store;

import java.util.LinkedHashMap;
import java.util.Map;

/**
 * The little JSON the bridges exchange with the game: flat objects of strings, booleans, numbers and
 * nulls. (Android has org.json, a desktop JVM has not; the bridges need no more than this.)
 */
public final class Json {
    private Json() {}

    /**
     * A flat JSON object: keys in order, values as String, Boolean, null, Long (a number written
     * without fraction or exponent that fits) or Double (any other number).
     */
    public static Map<String, Object> parseObject(String text) {
        if (text == null) throw new IllegalArgumentException("no text");
        Reader r = new Reader(text);
        Map<String, Object> out = r.object();
        r.space();
        if (r.i != text.length()) throw new IllegalArgumentException("text after the object");
        return out;
    }

    /** The posId of a placement record: its text, empty for null. */
    public static String placement(String requestJson) {
        Map<String, Object> record = parseObject(requestJson);
        if (!record.containsKey("posId")) throw new IllegalArgumentException("no posId");
        Object posId = record.get("posId");
        if (posId == null) return "";
        if (!(posId instanceof String)) throw new IllegalArgumentException("posId is not text");
        return (String) posId;
    }

    /** The requestId of a show request, or null when it has none (or is not a JSON object). */
    public static Long requestId(String requestJson) {
        try {
            Object id = parseObject(requestJson).get("requestId");
            return id instanceof Long ? (Long) id : null;
        } catch (IllegalArgumentException e) {
            return null;
        }
    }

    /** For the log: the keys of a parameter object, never its values (they hold secrets). */
    public static String describeKeys(String paramsJson) {
        if (paramsJson == null) return "none";
        try {
            return parseObject(paramsJson).keySet().toString();
        } catch (IllegalArgumentException e) {
            return "not a JSON object";
        }
    }

    public static String quote(String s) {
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"':
                    b.append("\\\"");
                    break;
                case '\\':
                    b.append("\\\\");
                    break;
                case '\n':
                    b.append("\\n");
                    break;
                case '\r':
                    b.append("\\r");
                    break;
                case '\t':
                    b.append("\\t");
                    break;
                default:
                    if (c < 0x20) {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }

    private static final class Reader {
        final String s;
        int i;

        Reader(String s) {
            this.s = s;
        }

        void space() {
            while (i < s.length() && " \t\r\n".indexOf(s.charAt(i)) >= 0) ++i;
        }

        IllegalArgumentException error(String what) {
            return new IllegalArgumentException(what + " at " + i);
        }

        void expect(char c) {
            space();
            if (i >= s.length() || s.charAt(i) != c) throw error("expected '" + c + "'");
            ++i;
        }

        Map<String, Object> object() {
            Map<String, Object> out = new LinkedHashMap<>();
            expect('{');
            space();
            if (i < s.length() && s.charAt(i) == '}') {
                ++i;
                return out;
            }
            while (true) {
                space();
                String key = string();
                expect(':');
                out.put(key, value());
                space();
                if (i < s.length() && s.charAt(i) == ',') {
                    ++i;
                    continue;
                }
                expect('}');
                return out;
            }
        }

        Object value() {
            space();
            if (i >= s.length()) throw error("expected a value");
            char c = s.charAt(i);
            if (c == '"') return string();
            if (s.startsWith("true", i)) {
                i += 4;
                return Boolean.TRUE;
            }
            if (s.startsWith("false", i)) {
                i += 5;
                return Boolean.FALSE;
            }
            if (s.startsWith("null", i)) {
                i += 4;
                return null;
            }
            int start = i;
            while (i < s.length() && "+-.eE0123456789".indexOf(s.charAt(i)) >= 0) ++i;
            String number = s.substring(start, i);
            try {
                if (number.matches("-?(0|[1-9][0-9]*)")) return Long.valueOf(number);
            } catch (NumberFormatException e) {
                // too large for a long: read as a double below
            }
            try {
                return Double.valueOf(number);
            } catch (NumberFormatException e) {
                throw error("expected a flat value");
            }
        }

        String string() {
            if (i >= s.length() || s.charAt(i) != '"') throw error("expected a string");
            ++i;
            StringBuilder b = new StringBuilder();
            while (true) {
                if (i >= s.length()) throw error("unterminated string");
                char c = s.charAt(i++);
                if (c == '"') return b.toString();
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                if (i >= s.length()) throw error("unterminated escape");
                char e = s.charAt(i++);
                switch (e) {
                    case '"':
                    case '\\':
                    case '/':
                        b.append(e);
                        break;
                    case 'b':
                        b.append('\b');
                        break;
                    case 'f':
                        b.append('\f');
                        break;
                    case 'n':
                        b.append('\n');
                        break;
                    case 'r':
                        b.append('\r');
                        break;
                    case 't':
                        b.append('\t');
                        break;
                    case 'u':
                        if (i + 4 > s.length()) throw error("short \\u escape");
                        try {
                            b.append((char) Integer.parseInt(s.substring(i, i + 4), 16));
                        } catch (NumberFormatException x) {
                            throw error("bad \\u escape");
                        }
                        i += 4;
                        break;
                    default:
                        throw error("bad escape");
                }
            }
        }
    }
}
