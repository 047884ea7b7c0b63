#pragma once
// Stand-ins for services that are not built yet. Each is declared at its
// own module's header and defined in port_placeholders.cpp until its module
// exists; the module then removes its entry there. Every entry is weak, so a
// test that defines one service (a recording fake) replaces just that one.

#define QOR_PLACEHOLDER __attribute__((weak))
