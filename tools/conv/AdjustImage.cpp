#include "tools/conv/AdjustImage.h"

#include "tools/conv/Geometry.h"
#include "tools/conv/RunLog.h"

namespace kavro::conv {

void AdjustImage(const InputInfo& input, Settings& s)
{
    const long double par = s.par;
    const long double b = s.border;
    // Without a border the active area is the frame (no 0/0 when no format gave a PAR).
    s.adjustWidth = s.border == 0 ? s.width : TruncToU16(s.width - 2 * b / par);
    s.adjustHeight = static_cast<std::uint16_t>(s.height - 2 * s.border);
    // No frame size (no "-f"): no active area and no aspect of it (0, not 0/0).
    const long double A =
        s.adjustHeight == 0 ? 0.0L : static_cast<long double>(s.adjustWidth) * par / s.adjustHeight;
    const long double D = input.dar;
    s.dar = static_cast<double>(A);
    const int order = CompareAspect(D, A);
    s.sameAspect = order <= 0;

    std::string account = "\nImage Adjustment:";
    if (order < 0)
        account += "\n- pillarbox";
    else if (order > 0)
        account += s.crop ? "\n- crop" : "\n- letterbox";
    else
        account += "\n- none";
    if (s.border != 0)
        account += "\n- add " + std::to_string(s.border) + "px border";
    WriteLog(s, account);
}

}  // namespace kavro::conv
