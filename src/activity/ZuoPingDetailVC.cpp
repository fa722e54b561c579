/*
 * Passes the work to the base, which loads and shows it.
 */
#include "activity/ZuoPingDetailVC.h"

namespace hs {

ZuoPingDetailVC::ZuoPingDetailVC(WorkInfo_sq info)
    : ZuoPingDetailBase(std::move(info))
{
}

} // namespace hs
