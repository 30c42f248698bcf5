# SPDX-License-Identifier: MIT
# Lists the tree below a directory, a line per path sorted bytewise: its
# type, then the permission bits, size and SHA-256 of a file, the bits of
# a directory, the target of a link. Times are left out: they differ from
# run to run. Control bytes and backslashes in names are shown escaped.
#   python3 tree.py DIR
import hashlib
import os
import stat
import sys


def shown(name):
    out = bytearray()
    for byte in name:
        if byte < 0x20 or byte == 0x7F or byte == 0x5C:
            out += b"\\x%02x" % byte
        else:
            out.append(byte)
    return bytes(out)


def main():
    top = os.fsencode(sys.argv[1])
    paths = []
    for here, dirs, files in os.walk(top):
        for name in dirs + files:
            paths.append(os.path.relpath(os.path.join(here, name), top))
    out = sys.stdout.buffer
    for path in sorted(paths):
        full = os.path.join(top, path)
        info = os.lstat(full)
        mode = info.st_mode
        bits = b"%o" % stat.S_IMODE(mode)
        if stat.S_ISLNK(mode):
            line = b"l %s -> %s" % (shown(path), shown(os.readlink(full)))
        elif stat.S_ISDIR(mode):
            line = b"d %s %s" % (bits, shown(path))
        elif stat.S_ISREG(mode):
            try:
                with open(full, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest().encode()
            except OSError:
                digest = b"unreadable"
            line = b"f %s %d %s %s" % (bits, info.st_size, digest, shown(path))
        elif stat.S_ISFIFO(mode):
            line = b"p %s %s" % (bits, shown(path))
        elif stat.S_ISSOCK(mode):
            line = b"s %s %s" % (bits, shown(path))
        else:
            line = b"? %s %s" % (bits, shown(path))
        out.write(line + b"\n")


main()
