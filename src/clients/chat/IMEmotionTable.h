#pragma once
// The bundle table "IMEmotion.plist" of the older chat pieces: emotion codes
// ("(#...)") to the names of their pictures.
#include <map>
#include <string>

namespace hs {

class IMEmotionTable {
public:
    static constexpr const char* kFileName = "IMEmotion.plist";

    // Read from the bundle on each call (empty when the file is missing or no dictionary).
    static std::map<std::string, std::string> read();
};

} // namespace hs
