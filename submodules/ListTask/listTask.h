#pragma once
// List task: keeps the lists of functions by list template.

// Entry of the task "lists" (param is not looked at); never returns.
void listTask(void* param);
