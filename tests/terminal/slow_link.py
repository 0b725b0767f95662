"""A slow link between a terminal and a program, as a modem or a congested SSH session is:

    slow_link.py BYTES_PER_SECOND [--fast-after SECONDS] PROGRAM [ARGS...]

Runs PROGRAM in a pseudo-terminal of its own, the size of this one, passes what is typed to it
at once, and passes what it writes on at no more than BYTES_PER_SECOND, reading no faster, so
that the program's terminal fills up as a slow one does; with --fast-after, only for the first
SECONDS, then as fast as it comes (a link that has caught up). Ends with the program's exit
code.
"""

import fcntl
import os
import pty
import select
import signal
import sys
import termios
import time
import tty


def copy_size(from_fd, to_fd):
    size = fcntl.ioctl(from_fd, termios.TIOCGWINSZ, b"\0" * 8)
    fcntl.ioctl(to_fd, termios.TIOCSWINSZ, size)


def main():
    rate, argv = int(sys.argv[1]), sys.argv[2:]
    fast_at = float("inf")
    if argv[0] == "--fast-after":
        fast_at, argv = time.monotonic() + float(argv[1]), argv[2:]
    pid, master = pty.fork()
    if pid == 0:
        os.execv(argv[0], argv)
    copy_size(0, master)
    signal.signal(signal.SIGWINCH, lambda *_: copy_size(0, master))
    saved = termios.tcgetattr(0)
    tty.setraw(0)
    # Reads of at most this many bytes, one every `step` seconds, make the rate.
    step = 0.01
    helping = max(1, int(rate * step))
    next_read = time.monotonic()
    try:
        while True:
            now = time.monotonic()
            if now >= next_read:
                ready, _, _ = select.select([0, master], [], [])
            else:
                ready, _, _ = select.select([0], [], [], next_read - now)
            if 0 in ready:
                data = os.read(0, 4096)
                if data:
                    os.write(master, data)
            if master in ready:
                try:
                    data = os.read(master, helping if now < fast_at else 65536)
                except OSError:
                    break
                if not data:
                    break
                os.write(1, data)
                next_read = time.monotonic() + (step if now < fast_at else 0)
    finally:
        termios.tcsetattr(0, termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) % 256)


if __name__ == "__main__":
    main()
