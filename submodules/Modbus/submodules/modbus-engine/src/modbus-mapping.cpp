// The mapping a server answers from: its tables allocated and freed.

#include "modbus-core-private.h"

#include <cerrno>
#include <cstdlib>

namespace {

// Allocates the mapping and its tables. modbus_mapping_free releases them with free(), so a
// replacement must hand out zeroed memory that free() accepts, or null.
modbus_calloc_t g_calloc = calloc;

} // namespace

void _modbus_set_calloc(modbus_calloc_t allocator) {
    // Null puts the standard calloc back.
    g_calloc = allocator != nullptr ? allocator : calloc;
}

modbus_mapping_t* modbus_mapping_new_start_address(
    unsigned int start_bits, unsigned int nb_bits, unsigned int start_input_bits,
    unsigned int nb_input_bits, unsigned int start_registers, unsigned int nb_registers,
    unsigned int start_input_registers, unsigned int nb_input_registers) {
    // The zero fill matters: a table that is empty or not reached after a failure stays null, so
    // modbus_mapping_free can take a half-built mapping.
    auto* map = static_cast<modbus_mapping_t*>(g_calloc(1, sizeof(modbus_mapping_t)));
    if (map == nullptr) {
        return nullptr;
    }
    map->nb_bits = static_cast<int>(nb_bits);
    map->start_bits = static_cast<int>(start_bits);
    map->nb_input_bits = static_cast<int>(nb_input_bits);
    map->start_input_bits = static_cast<int>(start_input_bits);
    map->nb_registers = static_cast<int>(nb_registers);
    map->start_registers = static_cast<int>(start_registers);
    map->nb_input_registers = static_cast<int>(nb_input_registers);
    map->start_input_registers = static_cast<int>(start_input_registers);
    bool ok = true;
    // An empty table is not allocated, because calloc may return null for a size of 0 and that
    // would look like a failure. Its pointer stays null.
    if (nb_bits != 0) {
        map->tab_bits = static_cast<uint8_t*>(g_calloc(nb_bits, sizeof(uint8_t)));
        ok = map->tab_bits != nullptr;
    }
    // Once one table has failed, ok skips the remaining allocations.
    if (ok && nb_input_bits != 0) {
        map->tab_input_bits = static_cast<uint8_t*>(g_calloc(nb_input_bits, sizeof(uint8_t)));
        ok = map->tab_input_bits != nullptr;
    }
    if (ok && nb_registers != 0) {
        map->tab_registers = static_cast<uint16_t*>(g_calloc(nb_registers, sizeof(uint16_t)));
        ok = map->tab_registers != nullptr;
    }
    if (ok && nb_input_registers != 0) {
        map->tab_input_registers =
            static_cast<uint16_t*>(g_calloc(nb_input_registers, sizeof(uint16_t)));
        ok = map->tab_input_registers != nullptr;
    }
    if (!ok) {
        // Frees the tables already obtained along with the mapping, so the caller gets either a
        // complete mapping or null. errno is set last so that the clean-up cannot change it.
        modbus_mapping_free(map);
        errno = ENOMEM;
        return nullptr;
    }
    return map;
}

modbus_mapping_t* modbus_mapping_new(int nb_bits, int nb_input_bits, int nb_registers,
                                     int nb_input_registers) {
    // All four tables start at address 0.
    return modbus_mapping_new_start_address(
        0, static_cast<unsigned>(nb_bits), 0, static_cast<unsigned>(nb_input_bits), 0,
        static_cast<unsigned>(nb_registers), 0, static_cast<unsigned>(nb_input_registers));
}

void modbus_mapping_free(modbus_mapping_t* mb_mapping) {
    if (mb_mapping == nullptr) {
        return;
    }
    // The tables go before the mapping that holds their pointers; free() ignores the null ones.
    free(mb_mapping->tab_input_registers);
    free(mb_mapping->tab_registers);
    free(mb_mapping->tab_input_bits);
    free(mb_mapping->tab_bits);
    free(mb_mapping);
}
