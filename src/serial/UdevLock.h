#pragma once

// libudev keeps state of its own for the whole process (the key its hash tables share,
// renewed without a lock when a table grows), so two contexts used on two threads at
// once race inside it. Every use of libudev holds this lock; none of them blocks.

#include <mutex>

namespace serial {

std::mutex& UdevLock();

}  // namespace serial
