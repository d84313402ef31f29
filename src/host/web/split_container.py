#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a container as gzip-compressed chunk files for the page.

split_container.py CONTAINER FOLDER CHUNK_BYTES: FOLDER/N.gz holds bytes
N * CHUNK_BYTES .. (N + 1) * CHUNK_BYTES - 1 of CONTAINER, and
FOLDER/index.json says how large the container and its chunks are. The page
reads the chunks the reader needs first, each a plain file that any static
server sends and any cache keeps; on a slow line they come several times
faster than the same bytes by range requests. The folder is written beside
and then put in place whole.
"""
import gzip
import json
import os
import shutil
import sys

if len(sys.argv) != 4:
    sys.exit("usage: split_container.py CONTAINER FOLDER CHUNK_BYTES")
container, folder, chunk_bytes = sys.argv[1], sys.argv[2], int(sys.argv[3])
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
    json.dump({"bytes": len(data), "chunk_bytes": chunk_bytes, "count": count}, out)
    out.write("\n")
shutil.rmtree(folder, ignore_errors=True)
os.rename(building, folder)
