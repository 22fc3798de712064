#pragma once

#include <QString>

// The address list the program starts with: 47 well-known sites, one per line.
QString DefaultAddresses();
