#include "engine/l10n/localize.h"

#include "engine/l10n/localization.h"
#include "engine/serial/codec.h"
#include "engine/ui/label.h"

namespace engine {

std::string Localize::text() const {
    return (term.empty() ? std::string() : Localization::translate(term)) + termSuffix;
}

void Localize::OnLocalize() {
    if (auto* label = sceneObject().getComponent<UILabel>()) label->setText(text());
}

void registerLocalizeTypes() {
    static bool done = [] {
        serial::define<Localize>("engine::Localize")
            .field("term", &Localize::term)
            .field("termSuffix", &Localize::termSuffix);
        return true;
    }();
    (void)done;
}

}  // namespace engine
