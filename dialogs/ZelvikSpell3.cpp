#include "dialogs/ZelvikSpell3.h"

namespace lexmend {

TZelvikSpell3::TZelvikSpell3() {
    UIType = suiDialog;
}

} // namespace lexmend
