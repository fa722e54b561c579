#pragma once
// What the lucky draw's result overlay tells its host: the rules button and the
// confirm button were pressed.

namespace hs {

class MojinDeleagte {
public:
    virtual ~MojinDeleagte() = default;
    virtual void explanationBtnClick() = 0;
    virtual void confirmBtnClick() = 0;
};

} // namespace hs
