#!/usr/bin/env python3
# The one pass that ombplay's bulk writes are measured against: the whole
# player database locked as the add-on locks it, read, every record changed
# in memory as the stats reset changes it, written back, and unlocked.
#   python3 bench/one_pass.py FILE
import fcntl
import os
import sys

RECORD = 86


def main(path):
    fd = os.open(path, os.O_RDWR)
    try:
        fcntl.lockf(fd, fcntl.LOCK_EX)
        data = bytearray(os.pread(fd, os.fstat(fd).st_size, 0))
        zeros = bytes(13)
        for at in range(0, len(data) - RECORD + 1, RECORD):
            if data[at + 72] > 160:
                data[at + 72] = 160
            data[at + 73:at + RECORD] = zeros
        os.pwrite(fd, data, 0)
        fcntl.lockf(fd, fcntl.LOCK_UN)
    finally:
        os.close(fd)


main(sys.argv[1])
