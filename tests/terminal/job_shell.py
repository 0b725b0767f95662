"""A small job-control shell for the terminal tests.

    job_shell.py DIR PROGRAM [ARGS...]

Waits for DIR/start, then runs PROGRAM in its own process group in the terminal's foreground, as
an interactive shell runs a job, so that Ctrl-C and Ctrl-Z reach the program alone and a stop
really stops it. Unlike a real shell it never touches the terminal's settings, so what the
terminal holds afterwards is what the program left. When the program stops it writes
DIR/stopped and waits for DIR/continue (then continues it in the foreground, as `fg`); at the
end it writes the exit code (128 + signal for a signal) to DIR/code.txt and sleeps.
"""

import os
import signal
import sys
import time
from pathlib import Path


def wait_for(path):
    while not path.exists():
        time.sleep(0.02)


def main():
    folder, argv = Path(sys.argv[1]), sys.argv[2:]
    wait_for(folder / "start")
    # Taking the terminal's foreground back from the background must not stop this shell.
    signal.signal(signal.SIGTTOU, signal.SIG_IGN)
    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpid())
        for sig in (signal.SIGTTOU, signal.SIGINT, signal.SIGPIPE):
            signal.signal(sig, signal.SIG_DFL)
        os.execv(argv[0], argv)
    try:
        os.setpgid(pid, pid)
    except OSError:
        pass  # the child did it first
    os.tcsetpgrp(0, pid)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.tcsetpgrp(0, os.getpgrp())
            (folder / "stopped").touch()
            wait_for(folder / "continue")
            (folder / "continue").unlink()
            (folder / "stopped").unlink()
            os.tcsetpgrp(0, pid)
            os.killpg(pid, signal.SIGCONT)
            continue
        code = os.waitstatus_to_exitcode(status)
        break
    os.tcsetpgrp(0, os.getpgrp())
    (folder / "code.txt").write_text(f"{128 - code if code < 0 else code}\n")
    time.sleep(3600)


if __name__ == "__main__":
    main()
