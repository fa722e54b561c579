#pragma once
// The space tab root.
// Until its subsystem lands it shows its name; its tab answers come from its position.
#include "screenkit/PlaceholderTabRoot.h"

namespace hs {

class KongJianVC : public PlaceholderTabRoot {
public:
};

} // namespace hs
