#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Opens a file for reading only when it is a regular file, without waiting on a FIFO or a
// device: the descriptor (close-on-exec), or -1. A FIFO, a directory or a device is refused.
int openRegularFile(const char* path);

// Reads from fd until `limit` bytes or the end, into bytes; false on a read error.
bool readUpTo(int fd, size_t limit, std::vector<uint8_t>* bytes);
