#pragma once

// Number of threads of this process, read from /proc/self/task.
int testThreadCount();
