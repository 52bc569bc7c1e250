/*
 * Puts translations into the widgets beside these components: Localize writes a label's text, and
 * LocalizePicture treats a translation as a sprite reference. The picture polls
 * Localization::serial() in update() and refreshes itself, while the label is written only when
 * OnLocalize is called.
 */
#include "engine/l10n/localize.h"

#include "engine/l10n/localization.h"
#include "engine/serial/codec.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_2d.h"

namespace engine {

std::string Localize::text() const {
    return (term.empty() ? std::string() : Localization::translate(term)) + termSuffix;
}

void Localize::OnLocalize() {
    if (auto* label = sceneObject().getComponent<UILabel>()) label->setText(text());
}

std::string LocalizePicture::reference() const {
    return term.empty() ? std::string() : Localization::translate(term, language);
}

void LocalizePicture::OnLocalize() {
    // Remembered before the lookup, so a picture that cannot be shown is not retried until
    // something changes.
    shown_ = Localization::serial();
    shownTerm_ = term;
    shownLanguage_ = language;
    const std::string ref = reference();
    // A UI2DSprite wins when both widgets are present. An empty term clears its picture.
    if (auto* picture = sceneObject().getComponent<UI2DSprite>()) {
        picture->sprite2D = ref.empty() ? nullptr : loadUiSprite(ref);
        return;
    }
    if (auto* sprite = sceneObject().getComponent<UISprite>()) {
        // "Atlas/Main#ok" gives the atlas "Atlas/Main" and the sprite "ok". Without a '#' the
        // sprite keeps what it shows.
        const auto hash = ref.find('#');
        if (hash == std::string::npos) return;
        sprite->atlas = loadUiAtlas(ref.substr(0, hash));
        sprite->spriteName = ref.substr(hash + 1);
    }
}

void LocalizePicture::update() {
    if (shown_ != Localization::serial() || shownTerm_ != term || shownLanguage_ != language) OnLocalize();
}

void registerLocalizeTypes() {
    // The static's initialiser runs once, so repeated calls register nothing twice.
    static bool done = [] {
        serial::define<Localize>("engine::Localize")
            .field("term", &Localize::term)
            .field("termSuffix", &Localize::termSuffix);
        serial::define<LocalizePicture>("engine::LocalizePicture")
            .field("term", &LocalizePicture::term)
            .field("language", &LocalizePicture::language);
        return true;
    }();
    (void)done;
}

}  // namespace engine
