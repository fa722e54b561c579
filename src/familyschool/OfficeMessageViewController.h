#pragma once
// A teacher's office messages (category "1"): inbox or outbox of one month,
// first pages of 25, switched in place through the message menu. Opening a
// message lowers the office count when `officeType` is "BGDX"; deleting lowers
// nothing.
#include "familyschool/MessageBoxBase.h"

#include <string>

namespace hs {

class OfficeMessageViewController : public MessageBoxBase {
public:
    OfficeMessageViewController();
    ~OfficeMessageViewController() override;

    std::string officeType;

protected:
    void configure() override;
    std::string firstPageSize() const override { return "25"; }
    HeightRule heightRule() const override { return &SMSMsg::calculateHeight3; }
    void lowerOnOpen(const SMSMsg& message) override;
    MessageScreenParams::Opening menuRow(int row) const override
    {
        return MessageScreenParams::officeMenu(row);
    }
};

} // namespace hs
