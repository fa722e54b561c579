#pragma once
// A plain screen of the shell: the platform's view and defaults, nothing of
// its own. Registered by name; no screen opens it.
#include "platform/ui/ViewController.h"

namespace hs {

class QLNViewController : public platform::ViewController { };

} // namespace hs
