/*
 * Gives the kit's widget types the names by which content refers to them, along with the members
 * it may fill in and the methods it may call. The whole table is built in one pass, inside the
 * initializer of a static in `registerUiKitTypes`. Data members are bound by member pointer, or by
 * a getter and setter where direct access does not fit. Two types are then defined a second time
 * through `engine::reflect`, to tell it which references lie inside their callback lists, so that
 * copying an object can redirect them.
 */
#include "presentation/ui/ui_kit_types.h"

#include "engine/serial/codec.h"
#include "presentation/render/parallax_background.h"
#include "presentation/render/render_order.h"
#include "presentation/render/scale_resolution.h"
#include "presentation/ui/edit_box.h"
#include "presentation/ui/item_inventory_slot.h"
#include "presentation/ui/pager.h"
#include "presentation/ui/progress.h"
#include "presentation/ui/tabs.h"
#include "presentation/ui/text_widgets.h"
#include "presentation/ui/ui_element.h"

namespace VexaEngine::Space {

void registerUiKitTypes() {
    // The lambda is the initializer of a function-local static, so the language runs it on the
    // first call and skips it on later ones. Threads that arrive meanwhile wait for it to finish.
    // If a define throws, the static stays uninitialized and the next call starts again from the
    // top.
    static bool done = [] {
        using engine::serial::define;
        // Joined in front of each type name below, giving for example
        // "VexaEngine::Space::UIElement". These names are plain strings, not derived from the C++
        // identifiers: renaming a class leaves its string as it was, while changing a string, even
        // to correct its spelling, cuts off content that uses the old one.
        const std::string S = "VexaEngine::Space::";
        // An entry exposes just the members listed in it. A public field added to the class stays
        // out of reach of this table until it gets its own line here.
        define<ItemInventorySlot>(S + "ItemInventorySlot")
            .field("icon", &ItemInventorySlot::icon)
            .field("iconCateGory", &ItemInventorySlot::iconCateGory)
            .field("quantity", &ItemInventorySlot::quantity)
            .field("behaviorScores", &ItemInventorySlot::behaviorScores)
            .field("model", &ItemInventorySlot::model)
            .field("EffectOnShow", &ItemInventorySlot::EffectOnShow)
            .field("autoSelfLoad", &ItemInventorySlot::autoSelfLoad)
            .field("isHome", &ItemInventorySlot::isHome)
            .field("itemToLoad", &ItemInventorySlot::itemToLoad)
            .field("particleWhenClaim", &ItemInventorySlot::particleWhenClaim)
            .field("btnAddMore", &ItemInventorySlot::btnAddMore)
            .method("clickMore", &ItemInventorySlot::clickMore);
        define<ScaleResolution>(S + "ScaleResolution")
            .field("defaultResolution", &ScaleResolution::defaultResolution)
            .field("panel", &ScaleResolution::panel);
        define<ParrallaxInfo>(S + "ParrallaxInfo")
            .field("tag", &ParrallaxInfo::tag)
            .field("Speed", &ParrallaxInfo::Speed);
        define<ParallaxBackGround>(S + "ParallaxBackGround").field("infos", &ParallaxBackGround::infos);
        // `m_type` is an enum, so it is exposed as a plain int through a getter and setter, while
        // the other members are bound directly.
        define<RenderQueueModifier>(S + "RenderQueueModifier")
            .field("m_target", &RenderQueueModifier::m_target)
            .property(
                "m_type", [](RenderQueueModifier& m) { return static_cast<int>(m.m_type); },
                [](RenderQueueModifier& m, int v) {
                    // Content holds the enumerator's number, so giving a `RenderType` enumerator
                    // another value changes what existing content selects.
                    m.m_type = static_cast<RenderQueueModifier::RenderType>(v);
                })
            .field("runOnUpdateObjectRender", &RenderQueueModifier::runOnUpdateObjectRender)
            .field("sharedMat", &RenderQueueModifier::sharedMat)
            .field("isIncludeChild", &RenderQueueModifier::isIncludeChild);
        // The element type of `UIElement::listeners`. It needs an entry of its own because each
        // list item is a struct with named members, not a single value.
        define<UITriggerBehavior>(S + "UITriggerBehavior")
            .field("trigger", &UITriggerBehavior::trigger)
            .field("delayToTween", &UITriggerBehavior::delayToTween)
            .field("tweenID", &UITriggerBehavior::tweenID)
            .field("lockID", &UITriggerBehavior::lockID)
            .field("onTriggerEvent", &UITriggerBehavior::onTriggerEvent);
        // Of the public members, just these three fields are exposed; the hooks such as
        // `onEnableEvent` and run-time state such as `callFps` and `lockedBehavior` are not.
        // `show` and `close` are virtual, so calling them through these member pointers still
        // reaches the override of the derived screen.
        define<UIElement>(S + "UIElement")
            .field("listenTriggerUI", &UIElement::listenTriggerUI)
            .field("listeners", &UIElement::listeners)
            .field("cateGory", &UIElement::cateGory)
            .method("show", &UIElement::show)
            .method("close", &UIElement::close)
            .method("change", &UIElement::change);
        // A copied element's trigger entries call into the copy's own objects.
        engine::reflect::define<UIElement>(S + "UIElement")
            .refsWithin("listeners", [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                // `p` is the untyped address of the `listeners` field, so this cast must change
                // together with the field's declared type. `fn` takes each target by reference,
                // which lets it put another object in its place. Two entries with one and three
                // persistent calls give four visits; an entry without calls gives none.
                for (auto& entry : *static_cast<std::vector<UITriggerBehavior>*>(p))
                    for (auto& call : entry.onTriggerEvent.persistentCalls) fn(call.target);
            });
        // Just the root panel is set from content. The resting positions in `cachePos` are
        // gathered while the game runs, so they have no field here.
        define<UIElementManager>(S + "UIElementManager").field("root", &UIElementManager::root);
        // The base link points to the entry of `UIElement`, so only the edit box's own field is
        // listed instead of repeating the inherited ones.
        define<UIEditBox>(S + "UIEditBox").base<UIElement>().field("_input", &UIEditBox::_input);

        // `xml` goes through the accessors instead of a member pointer, so that setting it from
        // content runs the same code as a call to `Xml(bool)`. The lambdas also settle which
        // overload is meant: no argument reads, a bool writes.
        define<VexaStringXml>(S + "VexaStringXml")
            .field("_tag", &VexaStringXml::_tag)
            .field("_stringDefault", &VexaStringXml::_stringDefault)
            .property(
                "xml", [](VexaStringXml& s) { return s.Xml(); }, [](VexaStringXml& s, bool v) { s.Xml(v); });
        define<CharacterColor>(S + "CharacterColor")
            .field("startIndex", &CharacterColor::startIndex)
            .field("numberCharecter", &CharacterColor::numberCharecter)
            .field("color", &CharacterColor::color);
        define<UIVexaText>(S + "UIVexaText")
            .field("_listCharacter", &UIVexaText::_listCharacter)
            .field("_string", &UIVexaText::_string)
            .field("_cacheString", &UIVexaText::_cacheString)
            .field("_label", &UIVexaText::_label)
            .field("_parameterFormat", &UIVexaText::_parameterFormat)
            .field("_colorDefault", &UIVexaText::_colorDefault)
            .field("isBreakLineReplace", &UIVexaText::isBreakLineReplace)
            .method("refresh", &UIVexaText::refresh)
            .method("setStringCacheIndex", &UIVexaText::setStringCacheIndex);
        define<FontSelector>(S + "FontSelector")
            .field("fonts", &FontSelector::fonts)
            .field("_label", &FontSelector::_label)
            .method("setFontIndex", &FontSelector::setFontIndex);
        define<VexaLoadingText>(S + "VexaLoadingText")
            .field("text", &VexaLoadingText::text)
            .field("countDot", &VexaLoadingText::countDot)
            .field("duration", &VexaLoadingText::duration);

        // The cast pins the form that takes an int, so adding an overload of `setFrameIndex` later
        // would not make this member pointer ambiguous.
        define<VexaFrameCache>(S + "VexaFrameCache")
            .field("_frameCache", &VexaFrameCache::_frameCache)
            .method("setFrameIndex",
                    static_cast<void (VexaFrameCache::*)(int)>(&VexaFrameCache::setFrameIndex));
        // `propertyType`, `color` and `colorHDR` are not exposed. A parameter filled in through
        // this entry therefore keeps their defaults, Float and white, until code sets them.
        define<PropertyShader>(S + "PropertyShader")
            .field("_nameProperty", &PropertyShader::_nameProperty)
            .field("effectAmount", &PropertyShader::effectAmount);
        define<RendererMaterialEdit>(S + "RendererMaterialEdit")
            .field("properties", &RendererMaterialEdit::properties)
            .field("includeChild", &RendererMaterialEdit::includeChild)
            .field("sharedMat", &RendererMaterialEdit::sharedMat)
            .method("updateMaterial", &RendererMaterialEdit::updateMaterial);
        define<VexaTabUi>(S + "VexaTabUi")
            .field("target", &VexaTabUi::target)
            .field("ignoreColor", &VexaTabUi::ignoreColor)
            .field("colorNormal", &VexaTabUi::colorNormal)
            .field("colorPressed", &VexaTabUi::colorPressed)
            .field("normalSprite2D", &VexaTabUi::normalSprite2D)
            .field("pressedSprite2D", &VexaTabUi::pressedSprite2D)
            .field("includeChild", &VexaTabUi::includeChild)
            .field("normalSprite", &VexaTabUi::normalSprite)
            .field("pressedSprite", &VexaTabUi::pressedSprite);
        // `onChooseIndex` is a list of delegates that refer to other objects, which is why this
        // type also has the second definition below.
        define<VexaGroupTabUi>(S + "VexaGroupTabUi")
            .field("groupTab", &VexaGroupTabUi::groupTab)
            .field("groupLayer", &VexaGroupTabUi::groupLayer)
            .field("currentTab", &VexaGroupTabUi::currentTab)
            .field("isLockOnEnable", &VexaGroupTabUi::isLockOnEnable)
            .field("isReload", &VexaGroupTabUi::isReload)
            .field("delayOnStart", &VexaGroupTabUi::delayOnStart)
            .field("autoInit", &VexaGroupTabUi::autoInit)
            .field("onChooseIndex", &VexaGroupTabUi::onChooseIndex)
            .method("changeTab", &VexaGroupTabUi::changeTab)
            .method("UnChooseAll", &VexaGroupTabUi::UnChooseAll);
        // A copied group calls into the copy's own objects.
        engine::reflect::define<VexaGroupTabUi>(S + "VexaGroupTabUi")
            .refsWithin("onChooseIndex", [](void* p, const std::function<void(engine::RefBase&)>& fn) {
                // Each delegate walks its own references through `visitRefs`, unlike the trigger
                // entries of `UIElement`, where the targets are picked out by hand. The cast again
                // has to match the declared type of the field.
                for (auto& d : *static_cast<std::vector<engine::EventDelegate>*>(p)) d.visitRefs(fn);
            });
        define<ToogleSlider>(S + "ToogleSlider")
            .field("backGround", &ToogleSlider::backGround)
            .field("slide", &ToogleSlider::slide)
            .field("icon", &ToogleSlider::icon)
            .field("posTrue", &ToogleSlider::posTrue)
            .field("posFalse", &ToogleSlider::posFalse)
            .field("value", &ToogleSlider::value)
            .method("turnValue", &ToogleSlider::turnValue);

        define<ProgressBarInt>(S + "ProgressBarInt")
            .field("elements", &ProgressBarInt::elements)
            .method("setProcessInt", &ProgressBarInt::setProcessInt);
        // A name and nothing else: the type can be referred to, but this entry offers no member to
        // set or call.
        define<ProgressChild>(S + "ProgressChild");
        define<ProgressController>(S + "ProgressController")
            .field("_Sprite", &ProgressController::_Sprite)
            .field("_childProgress", &ProgressController::_childProgress)
            .field("_percentage", &ProgressController::_percentage)
            .field("_midPoint", &ProgressController::_midPoint)
            .field("_anchorPoint", &ProgressController::_anchorPoint)
            .field("_side", &ProgressController::_side);

        // Has no fields to fill in; `choosed` is registered so that it can be called by name.
        define<PageElement>(S + "PageElement").method("choosed", &PageElement::choosed);
        define<PageController>(S + "PageController")
            .field("distance", &PageController::distance)
            .field("_btnNext", &PageController::_btnNext)
            .field("_btnPrevious", &PageController::_btnPrevious)
            .field("_btnFirst", &PageController::_btnFirst)
            .field("_btnLast", &PageController::_btnLast)
            .field("pages", &PageController::pages)
            .field("offsetNext", &PageController::offsetNext)
            .method("chooseIndexPage", &PageController::chooseIndexPage)
            .method("nextPage", &PageController::nextPage)
            .method("previousPage", &PageController::previousPage)
            .method("firstPage", &PageController::firstPage)
            .method("lastPage", &PageController::lastPage)
            .method("setTotalPage", &PageController::setTotalPage);
        define<CustomCenterChild>(S + "CustomCenterChild")
            .field("intialPage", &CustomCenterChild::intialPage)
            .field("loadSave", &CustomCenterChild::loadSave)
            .field("saveString", &CustomCenterChild::saveString)
            .method("nextPage", &CustomCenterChild::nextPage)
            .method("previousPage", &CustomCenterChild::previousPage)
            .method("setCurrentPage", &CustomCenterChild::setCurrentPage);
        define<CustomDragPage>(S + "CustomDragPage")
            .field("threshHoldRelativeWithPanel", &CustomDragPage::threshHoldRelativeWithPanel)
            .field("scrollView", &CustomDragPage::scrollView)
            .method("OnPress", &CustomDragPage::OnPress)
            .method("OnDrag", &CustomDragPage::OnDrag);
        // The value is not used for anything. The static needs an initializer, and returning from
        // the lambda is what marks the table as built.
        return true;
    }();
    (void)done;
}

}  // namespace VexaEngine::Space
