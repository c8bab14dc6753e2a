// EpubcheckServer.java - epubcheck's own command for the test programs of one test run, in
// one virtual machine, whose start and schemas are most of a check's time.
//
//   java --class-path epubcheck.jar EpubcheckServer.java SOCKET IDLE_SECONDS
//
// Listens on the local socket SOCKET. A test program connects and writes the path of one
// file on a line; the server checks it as `epubcheck --quiet FILE` does and writes the
// report (its errors as well), then the line "@@ <status> <file>", and closes. Files are
// checked one at a time, in the order they come. The line "stop" ends the server, as does
// IDLE_SECONDS without a request, so that a test run that was cut short leaves nothing
// behind. The socket file is removed when the server ends.
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.PrintStream;
import java.net.StandardProtocolFamily;
import java.net.UnixDomainSocketAddress;
import java.nio.channels.Channels;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

public final class EpubcheckServer {
    private static volatile long lastRequest = System.nanoTime();

    public static void main(String[] args) throws Exception {
        final Path socket = Path.of(args[0]);
        final long idle = Long.parseLong(args[1]) * 1_000_000_000L;
        Files.deleteIfExists(socket);
        final ServerSocketChannel server = ServerSocketChannel.open(StandardProtocolFamily.UNIX);
        server.bind(UnixDomainSocketAddress.of(socket));
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            try {
                Files.deleteIfExists(socket);
            } catch (Exception ignored) {
            }
        }));
        final Thread watch = new Thread(() -> {
            for (;;) {
                try {
                    Thread.sleep(1000);
                } catch (InterruptedException e) {
                    return;
                }
                if (System.nanoTime() - lastRequest > idle)
                    System.exit(0);
            }
        });
        watch.setDaemon(true);
        watch.start();
        final PrintStream out = System.out;
        for (;;) {
            try (SocketChannel client = server.accept()) {
                lastRequest = System.nanoTime();
                final BufferedReader in = new BufferedReader(
                    new InputStreamReader(Channels.newInputStream(client), StandardCharsets.UTF_8));
                final String file = in.readLine();
                if (file == null)
                    continue;
                if (file.equals("stop"))
                    break;
                final OutputStream raw = Channels.newOutputStream(client);
                final PrintStream report = new PrintStream(raw, true, StandardCharsets.UTF_8);
                System.setOut(report);
                System.setErr(report);
                int status;
                try {
                    status = new com.adobe.epubcheck.tool.EpubChecker().run(new String[] {"--quiet", file});
                } catch (RuntimeException e) {
                    e.printStackTrace(report);
                    status = -1;
                } finally {
                    System.setOut(out);
                    System.setErr(out);
                }
                report.println("@@ " + status + " " + file);
                report.flush();
                lastRequest = System.nanoTime();
            } catch (java.io.IOException e) {
                // A client that went away: the next one is served.
            }
        }
        System.exit(0);
    }
}
