#pragma once
// A serial port opened raw, for a protocol that frames its own bytes.

#include <termios.h>

// Parity of uart_open_raw.
constexpr int UART_PARITY_NONE = 0;
constexpr int UART_PARITY_ODD = 1; // any other value: even

// Opens the serial device at path (a board path) without making it the
// controlling terminal and sets it raw: speed in and out, the parity, 8 data
// bits, one stop bit, receiver on, no modem control; a read returns after at
// least one byte, with 0.5 s between bytes. Both queues are flushed. The
// descriptor, or -1 (the path is reported through perror when the device
// opened but could not be set up).
int uart_open_raw(const char* path, speed_t speed, int parity);

// The attributes uart_open_raw applies, made from the device's current ones.
// 0, or -1 when the speed cannot be set.
int uart_raw_termios(const termios* current, speed_t speed, int parity, termios* raw);
