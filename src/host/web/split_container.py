#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a container as gzip-compressed chunk files for the page.

split_container.py CONTAINER FOLDER CHUNK_BYTES [READER]: FOLDER/N.gz holds
bytes N * CHUNK_BYTES .. (N + 1) * CHUNK_BYTES - 1 of CONTAINER, and
FOLDER/index.json says how large the container and its chunks are and, given
the native READER (nubro), which chunks its first second reads (a headless
run's trace), in their order, each with the reader's time in ms at its
first read: the page fetches those the reader reads at once while the module
still loads, and the others as soon as the module is there. The page
reads the chunks the reader needs first, each a plain file that any static
server sends and any cache keeps; on a slow line they come several times
faster than the same bytes by range requests. The folder is written beside
and then put in place whole.
"""
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile

if len(sys.argv) not in (4, 5):
    sys.exit("usage: split_container.py CONTAINER FOLDER CHUNK_BYTES [READER]")
container, folder, chunk_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
kFirstSeconds = 1  # the first title picture is read at 0.88 s of the reader's time


def first_chunks(reader):
    """[chunk, ms] of each chunk a headless run reads in its first kFirstSeconds, in order."""
    with tempfile.TemporaryDirectory() as work:
        trace = os.path.join(work, "trace.jsonl")
        run = subprocess.run([reader, "--headless", "--dir", os.path.dirname(os.path.abspath(container)),
                              "--until", str(kFirstSeconds), "--trace", trace],
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # 3: stopped at --until, as asked.
        if run.returncode not in (0, 3):
            sys.exit(f"split_container.py: {reader} ended with {run.returncode}: {run.stderr.strip()}")
        chunks, position, container_handles = [], {}, set()
        with open(trace) as lines:
            for line in lines:
                event = json.loads(line)
                handle = event.get("handle")
                if event["ev"] == "open" and event.get("ok") and event.get("name", "").upper() == "NUBRO.EXE":
                    container_handles.add(handle)
                    position[handle] = 0
                elif handle not in container_handles:
                    continue
                elif event["ev"] == "close":
                    container_handles.discard(handle)
                elif event["ev"] == "seek":
                    position[handle] = event["offset"]
                elif event["ev"] == "read" and event["got"] > 0:
                    for chunk in range(position[handle] // chunk_bytes,
                                       (position[handle] + event["got"] - 1) // chunk_bytes + 1):
                        if chunk not in [c for c, _ in chunks]:
                            chunks.append([chunk, round(event["t"] / 1000)])
                    position[handle] += event["got"]
        return chunks


with open(container, "rb") as source:
    data = source.read()
building = folder + ".new"
shutil.rmtree(building, ignore_errors=True)
os.makedirs(building)
count = (len(data) + chunk_bytes - 1) // chunk_bytes
for chunk in range(count):
    part = data[chunk * chunk_bytes:(chunk + 1) * chunk_bytes]
    with open(os.path.join(building, f"{chunk}.gz"), "wb") as out:
        # mtime 0: the same container gives the same files.
        out.write(gzip.compress(part, compresslevel=9, mtime=0))
with open(os.path.join(building, "index.json"), "w") as out:
    index = {"bytes": len(data), "chunk_bytes": chunk_bytes, "count": count}
    if len(sys.argv) == 5:
        index["first"] = first_chunks(sys.argv[4])
    json.dump(index, out)
    out.write("\n")
shutil.rmtree(folder, ignore_errors=True)
os.rename(building, folder)
