#pragma once
// Places the items of a collection view in lines, section after section, top
// to bottom: each line as many items as fit between the section insets with at
// least the inter-item spacing; full lines are spread to both edges, the last
// line keeps the minimum spacing. Sizes may come from the delegate. Lists
// scroll vertically only.
#include "platform/ui/Geometry.h"

namespace platform {

struct CollectionViewFlowLayout {
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize;
    Size footerReferenceSize;
};

} // namespace platform
