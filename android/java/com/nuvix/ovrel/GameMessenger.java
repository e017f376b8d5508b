package com.nuvix.ovrel;

/**
 * The way back from the Android side to the game: messages to a named scene object of the game
 * (an operation name and one text argument), and lines for the game's log. The native methods are
 * bound by the game's bridge when it starts. Both may be called from any thread: the game queues
 * them and hands them to its main loop.
 */
public final class GameMessenger {
    public static final int DEBUG = 0;
    public static final int INFO = 1;
    public static final int WARNING = 2;
    public static final int ERROR = 3;

    private GameMessenger() {}

    public static native void sendMessage(String objectName, String method, String text);

    public static native void log(int level, String line);

    /** Sends a message; before the game's bridge is up it is only printed, as nobody could hear it. */
    public static void send(String objectName, String method, String text) {
        try {
            sendMessage(objectName, method, text == null ? "" : text);
        } catch (UnsatisfiedLinkError e) {
            System.err.println("GameMessenger: no game to send " + objectName + "." + method + " to");
        }
    }

    public static void info(String line) {
        write(INFO, line);
    }

    public static void warn(String line) {
        write(WARNING, line);
    }

    private static void write(int level, String line) {
        try {
            log(level, line);
        } catch (UnsatisfiedLinkError e) {
            System.err.println(line);
        }
    }
}
