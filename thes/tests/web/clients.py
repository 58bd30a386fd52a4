"""Raw clients for the tests of thes --serve against hostile clients: a
connection from a chosen loopback address, one HTTP answer read by its
Content-Length within a deadline, whether the server closed a
connection, and what the server's process holds (resident memory, open
descriptors)."""

import resource
import socket
import time


def connect(port, source="127.0.0.1", timeout=10):
    """A connection to the server from `source` (any 127.x.y.z is this machine)."""
    return socket.create_connection(("127.0.0.1", port), timeout=timeout, source_address=(source, 0))


def read_answer(s, seconds=5, rest=b""):
    """(status, headers, body, bytes left over) of the next answer on `s`,
    read until its Content-Length is there or `seconds` pass; status 0
    when none came whole."""
    deadline = time.monotonic() + seconds
    data = rest
    while True:
        head_end = data.find(b"\r\n\r\n")
        if head_end >= 0:
            lines = data[:head_end].decode("latin-1").split("\r\n")
            headers = {}
            for line in lines[1:]:
                name, _, value = line.partition(":")
                headers[name.strip().lower()] = value.strip()
            length = int(headers.get("content-length", "0"))
            if len(data) >= head_end + 4 + length:
                body = data[head_end + 4:head_end + 4 + length]
                return int(lines[0].split(" ")[1]), headers, body, data[head_end + 4 + length:]
        left = deadline - time.monotonic()
        if left <= 0:
            return 0, {}, b"", data
        s.settimeout(left)
        try:
            chunk = s.recv(1 << 16)
        except (socket.timeout, ConnectionResetError):
            return 0, {}, b"", data
        if not chunk:
            return 0, {}, b"", data
        data += chunk


def closed(s):
    """Whether the server has closed the connection (without waiting)."""
    timeout = s.gettimeout()
    s.setblocking(False)
    try:
        return s.recv(1, socket.MSG_PEEK) == b""
    except BlockingIOError:
        return False
    except OSError:
        return True
    finally:
        s.settimeout(timeout)


def resident_kb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def descriptors(pid):
    import os
    return len(os.listdir("/proc/%d/fd" % pid))


def allow_descriptors(n):
    """Raises this process's limit of open files to at least `n`; False when it cannot."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft >= n:
        return True
    if hard != resource.RLIM_INFINITY and hard < n:
        return False
    resource.setrlimit(resource.RLIMIT_NOFILE, (n, hard))
    return True
