#pragma once
// The task "modbus": runs one Modbus interface while its enable variable
// asks for it, reporting its progress to the runtime of variable-driven tasks.

// Entry of the task "modbus" (args: the interface number in its low 8 bits).
// Returns once the runtime asked it to stop.
void modbusTask(void* args);
