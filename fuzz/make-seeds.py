#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/ from the golden vectors: the golden
frame, frames of sample replies, the golden setup files and their JSON exports (these come
from `corvane export` and are copied in by hand when the format changes).

Run from anywhere: python3 fuzz/make-seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "tests", "data")


def crc16(data):
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021) if crc & 0x8000 else crc << 1
            crc &= 0xFFFF
    return crc


def frame(payload, header=0):
    def stuff(b):
        return bytes([b, b]) if b == 0x1B else bytes([b])
    crc = crc16(payload)
    out = b"\x1b\x02" + stuff(header) + stuff(len(payload))
    for b in payload + bytes([crc >> 8, crc & 0xFF]):
        out += stuff(b)
    return out


def config_reply(status, c, n, music=b""):
    p = bytes([0, 0xFD, 6, 2, status, c, n])
    for z in range(9):
        p += bytes([91 + z]) + bytes([(z * 5 + k + 1) % 69 for k in range(5)])
    return p + music


REPLIES = {
    "config-accepted": bytes([0, 0xFD, 5, 5, 0]),
    "config-refused": bytes([0, 0xFD, 5, 5, 2]),
    "firmware-two-records": bytes([0, 0xFD, 6, 1, 0, 0, 1, 5, 2, 10, 3]),
    "config-query": config_reply(0, 1, 2, bytes([1, 3, 0x1B])),
    "splitter-status": bytes([0, 0xFD, 6, 3, 0, 0, 0x06, 0xE4, 0x0E]),
    "serial-numbers": bytes([0, 0xFD, 6, 4, 0, 0x7B, 0, 0, 0, ord("A"), ord("B"), 7, 0]),
    "trace-text": bytes([0, 0xFD, 7, 1, 0]) + b"USB trace on\x00",
}


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    golden = bytes([0x1B, 0x02, 0x00, 0x04, 0x00, 0xFD, 0x06, 0x01, 0x1B, 0x1B, 0x84])
    assert frame(bytes([0x00, 0xFD, 0x06, 0x01])) == golden
    write("fuzz_codec_raw", "golden-frame", golden)
    write("fuzz_codec_raw", "two-replies-garbage",
          b"noise" + frame(REPLIES["config-accepted"], 7) + b"\x1b\x41" +
          frame(REPLIES["config-query"], 0x1B))
    for name, payload in REPLIES.items():
        write("fuzz_codec_raw", "frame-" + name, frame(payload))
        write("fuzz_process_incomming", name, payload)
    # The frames fuzzer reads its input as choices; bytes of real frames make good ones.
    write("fuzz_codec_frames", "golden-frame", golden)
    write("fuzz_codec_frames", "config-query", frame(REPLIES["config-query"]))
    for name in ("new-setup.cvc", "worked-example.cvc"):
        with open(os.path.join(DATA, name), "rb") as f:
            write("fuzz_cvc_reader", name, f.read())

if __name__ == "__main__":
    main()
