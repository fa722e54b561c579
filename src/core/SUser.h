#pragma once
// One saved sign-in of this device. Passwords are held in plain text here only
// in memory; SUserDB enciphers them before they reach the database. An empty
// field counts as absent.
#include <string>

namespace hs {

class SUser {
public:
    std::string uid;
    std::string name;
    std::string desc; // service-account password
    std::string desc_net; // internet-account password
    std::string isSavePwd;
};

} // namespace hs
