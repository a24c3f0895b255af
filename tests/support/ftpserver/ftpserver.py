#!/usr/bin/env python3
"""A local FTP server for the tests: one user, one root folder, 127.0.0.1.

Prints the port it listens on (a free one unless --port is given) as the
first line of its standard output, then serves until its standard input is
closed or it is terminated.
"""
import argparse
import errno
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--banner", default="Kavro test FTP server ready.")
    p.add_argument("--die-on-stor", action="store_true",
                   help="the server process ends when an upload begins (a server lost mid-upload)")
    p.add_argument("--refuse-logins", type=int, default=0,
                   help="the first N logins are refused (530) whatever their password")
    p.add_argument("--free-bytes", type=int, default=-1,
                   help="the disk holds only this many more bytes: a write past them fails with ENOSPC")
    args = p.parse_args()

    logging.basicConfig(level=logging.ERROR)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    handler = FTPHandler
    if args.die_on_stor:
        class DyingHandler(FTPHandler):
            def ftp_STOR(self, file, mode="w"):
                os._exit(3)
        handler = DyingHandler
    if args.refuse_logins > 0:
        base = handler
        refused = [0]

        class RefusingHandler(base):
            def ftp_PASS(self, line):
                if refused[0] < args.refuse_logins:
                    refused[0] += 1
                    self.respond("530 Authentication failed.")
                    return
                return base.ftp_PASS(self, line)
        handler = RefusingHandler
    if args.free_bytes >= 0:
        base_fs = handler.abstracted_fs
        free = [args.free_bytes]

        class FullFile(object):
            """A file on a nearly full disk: each write that does not fit
            fails as the system's write does (nothing of it is written)."""

            def __init__(self, f):
                self._f = f
                self.name = f.name
                self.closed = False

            def write(self, data):
                if len(data) > free[0]:
                    raise OSError(errno.ENOSPC, os.strerror(errno.ENOSPC))
                free[0] -= len(data)
                return self._f.write(data)

            def close(self):
                self.closed = True
                self._f.close()

            def __getattr__(self, attr):
                return getattr(self._f, attr)

        class FullFS(base_fs):
            def open(self, filename, mode):
                f = base_fs.open(self, filename, mode)
                if "w" in mode or "a" in mode or "+" in mode:
                    return FullFile(f)
                return f

        class FullDTP(handler.dtp_handler):
            def handle_error(self):
                # The answer a server gives for a full disk (pyftpdlib would
                # lose the reason on the way).
                err = sys.exc_info()[1]
                cause = err.args[0] if err is not None and err.args else None
                if isinstance(cause, OSError) and cause.errno == errno.ENOSPC:
                    self._resp = ("452 Transfer aborted. No space left on device.", logging.warning)
                    self.close()
                    return
                handler.dtp_handler.handle_error(self)

        base = handler

        class FullHandler(base):
            abstracted_fs = FullFS
            dtp_handler = FullDTP
        handler = FullHandler
    handler.authorizer = authorizer
    handler.banner = args.banner
    server = FTPServer(("127.0.0.1", args.port), handler)
    print(server.socket.getsockname()[1], flush=True)

    def stop_when_stdin_closes():
        sys.stdin.read()
        server.close_all()

    threading.Thread(target=stop_when_stdin_closes, daemon=True).start()
    try:
        server.serve_forever(timeout=0.2, handle_exit=True)
    except (OSError, ValueError):
        pass


if __name__ == "__main__":
    main()
