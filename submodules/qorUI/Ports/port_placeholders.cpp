// Stand-ins for services that are not built yet; each answers safely.

#include "port_placeholders.h"
