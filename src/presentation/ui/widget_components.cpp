#include "presentation/ui/widget_components.h"

#include <charconv>

#include "engine/runtime/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_call.h"
#include "engine/ui/sprite.h"

namespace VexaEngine::Space {

namespace {
/// "{0}" and "{1}" of a pattern filled in.
std::string fillPattern(std::string pattern, int a, int b = 0) {
    for (auto [key, value] : {std::pair{"{0}", a}, std::pair{"{1}", b}})
        for (std::size_t at = pattern.find(key); at != std::string::npos; at = pattern.find(key, at))
            pattern.replace(at, 3, std::to_string(value));
    return pattern;
}
}  // namespace

// ---- VexaFrameCache ----

void VexaFrameCache::start() {
    if (intialFrame >= 0) setFrameIndex(intialFrame, true);
}

void VexaFrameCache::setFrameIndex(int index, bool pixelPerfect) {
    _nIndexNow = index;
    // A negative index is no frame: nothing to show, and no name to build from it.
    if (index < 0) return;
    if (index < static_cast<int>(_frameCache.size())) {
        const auto& s = _frameCache[static_cast<std::size_t>(index)];
        if (auto* r = getComponent<engine::SpriteRenderer>()) {
            r->sprite = s;
            return;
        }
        if (auto* w = getComponent<engine::UI2DSprite>()) {
            w->sprite2D = s;
            if (auto* b = getComponent<engine::UIButton>()) b->normalSprite2D = s;
            if (pixelPerfect) w->makePixelPerfect();
            return;
        }
        if (auto* w = getComponent<engine::UISprite>(); w && s) {
            w->spriteName = s->name();
            if (pixelPerfect) w->makePixelPerfect();
        }
        return;
    }
    if (!frameNamePrefix.empty()) setFrame(fillPattern(frameNamePrefix, index));
}

std::shared_ptr<engine::Sprite> VexaFrameCache::loadByName(const std::string& name) const {
    return engine::loadUiSprite(atlas.empty() ? name : atlas + "#" + name);
}

void VexaFrameCache::setFrame(const std::string& frame) {
    if (auto* r = getComponent<engine::SpriteRenderer>()) {
        r->sprite = loadByName(frame);
    } else if (auto* w = getComponent<engine::UISprite>()) {
        w->spriteName = frame;
        if (auto* b = getComponent<engine::UIButton>()) b->normalSprite = frame;
    } else if (auto* w2 = getComponent<engine::UI2DSprite>()) {
        w2->sprite2D = loadByName(frame);
        if (auto* b = getComponent<engine::UIButton>()) b->normalSprite2D = w2->sprite2D;
    } else if (auto* t = getComponent<engine::UITexture>(); t && atlas.empty()) {
        auto s = engine::loadUiSprite(frame);
        t->mainTexture = s ? s->texture() : nullptr;
    }
    if (isMakerPixelPerFect)
        if (auto* w = getComponent<engine::UIWidget>()) w->makePixelPerfect();
}

void VexaFrameCache::nextIndex() {
    ++currentIndex;
    if (!_frameCache.empty() && currentIndex >= static_cast<int>(_frameCache.size())) currentIndex = 0;
    setFrameIndex(currentIndex, false);
}

void VexaFrameCache::OnChangeFrame() {
    if (_frameCache.size() != 2) return;
    _nIndexNow = 1 - _nIndexNow;
    setFrameIndex(_nIndexNow, true);
}

void VexaFrameCache::setFrameIndex2(const std::vector<int>& index) {
    if (frameNamePrefix.empty() || index.empty()) return;
    setFrame(fillPattern(frameNamePrefix, index[0], index.size() > 1 ? index[1] : 0));
}

void VexaFrameCache::Color(engine::Color value) {
    if (auto* r = getComponent<engine::SpriteRenderer>())
        r->color = value;
    else if (auto* w = getComponent<engine::UI2DSprite>())
        w->color = value;
    color = value;
}

// ---- ColorCache ----

engine::UIWidget* ColorCache::Widget() {
    if (!widget)
        if (auto* w = getComponent<engine::UIWidget>()) widget = w;
    return widget.get();
}

engine::UILabel* ColorCache::Label() {
    if (!label)
        if (auto* l = getComponent<engine::UILabel>()) label = l;
    return label.get();
}

void ColorCache::setColorIndex(int index) {
    if (index < 0 || index >= static_cast<int>(colors.size())) return;
    engine::Color c = colors[static_cast<std::size_t>(index)];
    if (isOutlineLabel) {
        if (auto* l = Label()) l->effectColor = c;
    } else if (auto* w = Widget()) {
        w->color = c;
    }
}

// ---- CacheTexture2D ----

void CacheTexture2D::addTexture(std::shared_ptr<engine::Texture> pTexture) {
    if (pTexture) _cacheTexture.push_back(std::move(pTexture));
}

std::shared_ptr<engine::Texture> CacheTexture2D::getTextureByName(const std::string& pName) const {
    for (auto& t : _cacheTexture)
        if (t && t->name() == pName) return t;
    return nullptr;
}

// ---- RendererMaterialEdit ----

engine::Renderer* RendererMaterialEdit::Render() {
    if (!render)
        if (auto* r = getComponent<engine::Renderer>()) render = r;
    return render.get();
}

void RendererMaterialEdit::onEnable() {
    invoke("updateMaterial", 0.1f);
}

void RendererMaterialEdit::setEffectAmount(int index, float effect) {
    if (index >= 0 && index < static_cast<int>(properties.size()))
        properties[static_cast<std::size_t>(index)].effectAmount = effect;
    updateMaterial();
}

void RendererMaterialEdit::setEffectAmount(const std::string& name, float effect) {
    std::vector<RendererMaterialEdit*> all{this};
    if (includeChild)
        for (auto* e : getComponentsInChildren<RendererMaterialEdit>())
            if (e != this) all.push_back(e);
    for (auto* e : all)
        for (auto& p : e->properties)
            if (p._nameProperty == name) p.effectAmount = effect;
    updateMaterial();
}

void RendererMaterialEdit::updateMaterial() {
    engine::Renderer* r = Render();
    if (!r) return;
    engine::Material* m = nullptr;
    if (!sharedMat)
        m = &r->material();
    else if (auto shared = r->sharedMaterial(); shared && shared != engine::Material::defaultMaterial())
        m = shared.get();
    if (!m) return;
    for (auto& p : properties) m->setFloat(p._nameProperty, p.effectAmount);
}

// ---- UiEditMaterial ----

engine::UI2DSprite* UiEditMaterial::Sprite2D() {
    if (!sprite2D)
        if (auto* s = getComponent<engine::UI2DSprite>()) sprite2D = s;
    return sprite2D.get();
}

engine::UITexture* UiEditMaterial::Uitexture() {
    if (!uitexture)
        if (auto* t = getComponent<engine::UITexture>()) uitexture = t;
    return uitexture.get();
}

std::vector<PropertyShader*> UiEditMaterial::Properties() {
    std::vector<PropertyShader*> out;
    if (groupModule && !GroupID.empty() && defaultIndex >= 0 &&
        defaultIndex < static_cast<int>(GroupID.size())) {
        const std::string& group = GroupID[static_cast<std::size_t>(defaultIndex)];
        std::size_t start = 0;
        while (start <= group.size()) {
            std::size_t end = group.find('|', start);
            if (end == std::string::npos) end = group.size();
            int at = -1;
            auto [ptr, ec] = std::from_chars(group.data() + start, group.data() + end, at);
            // A piece that is no whole number, or names no parameter, is an authoring slip: skip it.
            if (ec == std::errc() && ptr == group.data() + end && at >= 0 &&
                at < static_cast<int>(properties.size()))
                out.push_back(&properties[static_cast<std::size_t>(at)]);
            start = end + 1;
        }
        return out;
    }
    for (auto& p : properties) out.push_back(&p);
    return out;
}

float UiEditMaterial::amountAt(int index) {
    auto set = Properties();
    if (index < 0 || index >= static_cast<int>(set.size())) return 0;
    return set[static_cast<std::size_t>(index)]->effectAmount;
}

void UiEditMaterial::setEffectAmount(int index, float effect) {
    auto set = Properties();
    if (index >= 0 && index < static_cast<int>(set.size()))
        set[static_cast<std::size_t>(index)]->effectAmount = effect;
}

void UiEditMaterial::setEffectAmountColor(int index, engine::Color effect) {
    auto set = Properties();
    if (index >= 0 && index < static_cast<int>(set.size()))
        set[static_cast<std::size_t>(index)]->color = effect;
}

void UiEditMaterial::setEffectAmountColorHDR(int index, engine::Color effect) {
    auto set = Properties();
    if (index >= 0 && index < static_cast<int>(set.size()))
        set[static_cast<std::size_t>(index)]->colorHDR = effect;
}

std::vector<UiEditMaterial*> UiEditMaterial::reached() {
    std::vector<UiEditMaterial*> all{this};
    if (includeChild)
        for (auto* e : getComponentsInChildren<UiEditMaterial>())
            if (e != this) all.push_back(e);
    return all;
}

void UiEditMaterial::setEffectAmount(const std::string& name, float effect) {
    for (auto* e : reached())
        for (auto* p : e->Properties())
            if (p->_nameProperty == name) p->effectAmount = effect;
}

void UiEditMaterial::setEffectAmountColor(const std::string& name, engine::Color effect) {
    for (auto* e : reached())
        for (auto* p : e->Properties())
            if (p->_nameProperty == name) p->color = effect;
}

void UiEditMaterial::start() {
    Sprite2D();
    if (auto* w = getComponent<engine::UIWidget>()) {
        engine::Ref<UiEditMaterial> self(*this);
        w->setOnRender([self](engine::Material& m) {
            if (self) self->updateProp(m);
        });
    }
}

void UiEditMaterial::updateProp(engine::Material& mat) {
    timeUpdate = 1;
    for (auto* p : Properties()) {
        if (auto* s = Sprite2D(); s && s->sprite2D)
            mat.setMainTexture(s->sprite2D->texture());
        else if (auto* t = Uitexture())
            mat.setMainTexture(t->mainTexture);
        switch (p->propertyType) {
            case PropertyType::Float:
                mat.setFloat(p->_nameProperty, p->effectAmount);
                break;
            case PropertyType::Color:
                mat.setColor(p->_nameProperty, p->color);
                break;
            case PropertyType::ColorHDR:
                mat.setColor(p->_nameProperty, p->colorHDR);
                break;
        }
    }
}

void UiEditMaterial::refreshProp() {
    if (auto* w = getComponent<engine::UIWidget>())
        if (auto* call = w->drawCall()) updateProp(call->dynamicMaterial());
}

void UiEditMaterial::test() {
    if (auto* s = Sprite2D())
        if (auto* call = s->drawCall()) updateProp(call->dynamicMaterial());
}

}  // namespace VexaEngine::Space
