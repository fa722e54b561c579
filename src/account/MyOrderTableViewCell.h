#pragma once
// A subscribed service in "我的业务": logo, name, monthly fee and, while a
// change is pending, a corner badge ("Ordering" for "a", "BackOrdering" for "g").
#include "clients/account/MyOrderModel.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class TableView;
} // namespace platform

namespace hs {

class MyOrderTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "ID";
    static constexpr double kRowHeight = 63;

    MyOrderTableViewCell();
    // A reused cell of the table, or a new one.
    static std::shared_ptr<MyOrderTableViewCell> cellWithTableView(platform::TableView& table);
    // The logo site: the user centre's host with the path "/zypt"; logo paths follow it directly.
    static std::string logoSite();

    void setModel(const MyOrderModel& model);
    const MyOrderModel& model() const { return model_; }

    std::shared_ptr<platform::ImageView> icon;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> priceLabel;
    std::shared_ptr<platform::ImageView> stateImageView;

private:
    MyOrderModel model_;
};

} // namespace hs
