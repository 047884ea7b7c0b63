#pragma once
// User management: the panel's accounts and the account actions.

// Entry of the task "usermanagement" (param is not looked at); never returns.
void usermanagementTask(void* param);
