/*
 * Turns pages in two ways: a row of buttons that slides over a longer range of pages, and a scroll
 * view that centres one child at a time. A click gives a position in the row; the page number
 * stored there is reported, then the window moves and the row is laid out again. So resort must
 * have numbered the buttons before a page is chosen. In the scroll view a drag adds up until
 * release, then moves to the neighbouring child.
 */
#include "presentation/ui/pager.h"

#include <algorithm>
#include <cmath>

#include "engine/prefs/prefs.h"

namespace VexaEngine::Space {

// ---- PageElement ----------------------------------------------------------------------------------------

void PageElement::tell(std::vector<engine::EventDelegate>& list) {
    // Only one-parameter delegates receive the page number; the others run with the parameters
    // they already have.
    for (auto& d : list)
        if (d.parameters().size() == 1) d.parameters()[0].value = index;
    engine::EventDelegate::execute(list);
}

void PageElement::Index(int value) {
    index = value;
    tell(_listEventUpdateIndex);
}

engine::UIButton* PageElement::Button() {
    if (!button) button = getComponentInChildren<engine::UIButton>(true);
    return button.get();
}

void PageElement::choosed() {
    isChoose = true;
    onChoosed();
    tell(_listEventChoose);
}

void PageElement::unChoosed() {
    isChoose = false;
    onUnChoosed();
    tell(_listEventUnChoosed);
}

void PageElement::turnMore() {
    onTurnBtnMore();
    tell(_listEventTurnMore);
}

// ---- PageController -------------------------------------------------------------------------------------

int PageController::shown() const {
    // With 7 pages, startPage 5 and 5 buttons, 2 are shown; a startPage past the end gives 0.
    return std::clamp(totalPage - startPage, 0, buttons());
}

void PageController::resort() {
    const int L = buttons();
    totalSize = distance * static_cast<float>(shown());
    float left = -0.5f * totalSize;
    for (int i = 0; i < L; ++i) {
        PageElement* page = pages[static_cast<std::size_t>(i)].get();
        if (!page) continue;
        page->Index(i + startPage);
        const bool active = i + startPage < totalPage;
        page->sceneObject().setActive(active);
        if (!active) continue;
        // An end button is marked when pages lie beyond it: 5 buttons over 10 pages from startPage
        // 2 mark pages 2 and 6.
        if (i == 0 && startPage > 0) page->turnMore();
        if (i == L - 1 && i + startPage < totalPage - 1) page->turnMore();
        // This runs at each layout, so the empty test stops a second handler. The handler gets the
        // position i, which stays valid as the window slides.
        if (auto* b = page->getComponent<engine::UIButton>(); b && b->onClickList.empty())
            engine::EventDelegate::add(b->onClickList, *this, "chooseIndexPage", {i});
        // Centres the row on x 0: 3 shown at distance 100 give left -150 and centres -100, 0 and
        // 100.
        engine::Vector3 p = page->transform().localPosition();
        page->transform().setLocalPosition({left + (static_cast<float>(i) + 0.5f) * distance, p.y, p.z});
    }
    auto placeX = [](engine::UIButton* b, float x) {
        engine::Vector3 p = b->transform().localPosition();
        b->transform().setLocalPosition({x, p.y, p.z});
    };
    // The end buttons continue that spacing: previous at -250, first at -350, next at 250, last at
    // 350.
    if (_btnPrevious) {
        left -= distance;
        placeX(_btnPrevious.get(), left);
    }
    if (_btnFirst) placeX(_btnFirst.get(), left - distance);
    float right = totalSize / 2 + distance;
    if (_btnNext) placeX(_btnNext.get(), right);
    if (_btnLast) placeX(_btnLast.get(), _btnNext ? right + distance : right);
}

// An index of -1, which findRealIndex returns for no match, leaves every button unchosen.
void PageController::chooseIndexSkin(int index) {
    currentIndex = index;
    for (int i = 0; i < buttons(); ++i)
        if (PageElement* page = pages[static_cast<std::size_t>(i)].get()) {
            page->unChoosed();
            if (i == index) page->choosed();
        }
}

int PageController::findRealIndex(int pPages) {
    for (int i = 0; i < buttons(); ++i)
        if (pages[static_cast<std::size_t>(i)] && pages[static_cast<std::size_t>(i)]->Index() == pPages)
            return i;
    return -1;
}

void PageController::updateEnds() {
    if (_btnLast) _btnLast->sceneObject().setActive(startPage + buttons() < totalPage);
    if (_btnFirst) _btnFirst->sceneObject().setActive(startPage != 0);
}

void PageController::chooseIndexPage(int index) {
    const int L = buttons();
    if (L == 0 || shown() == 0) return;
    // Positions outside the shown window (a next past the last button) stay at its edge.
    index = std::clamp(index, 0, shown() - 1);
    PageElement* page = pages[static_cast<std::size_t>(index)].get();
    if (!page) return;
    // Kept because resort renumbers the buttons, after which the same position can mean another
    // page.
    const int p = page->Index();
    chooseIndexSkin(index);
    if (_eventOnChoosePage.target()) {
        if (!_eventOnChoosePage.parameters().empty()) _eventOnChoosePage.parameters()[0].value = p;
        _eventOnChoosePage.execute();
    }
    // Keeps up to offsetNext pages in view after p. With 5 buttons, 10 pages and offsetNext 2,
    // page 4 gives min(7, 10) - 5 = 2, showing pages 2 to 6. With offsetNext at or above the
    // button count, the window can start past p.
    startPage = std::max(0, std::min(p + offsetNext + 1, totalPage) - L);
    resort();
    chooseIndexSkin(findRealIndex(p));
    updateEnds();
}

void PageController::nextPage() {
    currentIndex += 1;
    chooseIndexPage(currentIndex);
}

void PageController::previousPage() {
    currentIndex -= 1;
    chooseIndexPage(0);
}

void PageController::firstPage() {
    startPage = 0;
    resort();
    chooseIndexPage(0);
}

void PageController::lastPage() {
    // Fewer pages than buttons leave the window at the first page.
    startPage = std::max(0, totalPage - buttons());
    // Renumbers first, since chooseIndexPage reads the page from the button. With 3 pages and 5
    // buttons, position 4 is then clamped to 2.
    resort();
    chooseIndexPage(buttons() - 1);
}

void PageController::setTotalPage(int page) {
    totalPage = page;
    resort();
    updateEnds();
}

void PageController::start() {
    setTotalPage(1);
    chooseIndexPage(0);
    if (_btnLast) engine::EventDelegate::add(_btnLast->onClickList, *this, "lastPage");
    if (_btnFirst) engine::EventDelegate::add(_btnFirst->onClickList, *this, "firstPage");
}

// ---- CustomCenterChild ----------------------------------------------------------------------------------

void CustomCenterChild::awake() {
    _Center = getComponent<engine::UICenterOnChild>();
    mScrollView = getComponentInParent<engine::UIScrollView>();
    currentPage = intialPage;
    if (loadSave && !saveString.empty()) currentPage = engine::Prefs::getInt(saveString, intialPage);
    pageChanged();
}

void CustomCenterChild::setCurrentPage(int page) {
    currentPage = page;
    pageChanged();
}

void CustomCenterChild::nextPage() {
    if (currentPage + 1 >= childCount()) return;
    ++currentPage;
    pageChanged();
}

void CustomCenterChild::previousPage() {
    if (currentPage <= 0) return;
    --currentPage;
    pageChanged();
}

void CustomCenterChild::pageChanged() {
    if (childCount() > 0) currentPage = std::clamp(currentPage, 0, childCount() - 1);
    // Goes first so that a limit event has the last word; a single child raises both limits.
    onNormal.invoke();
    if (currentPage + 1 == childCount()) onLimitUp.invoke();
    if (currentPage == 0) onLimitDown.invoke();
    updatePage();
}

void CustomCenterChild::updatePage() {
    // Returns before the save, so a page stored earlier survives while there are no children.
    if (childCount() == 0) {
        onLimitDown.invoke();
        onLimitUp.invoke();
        return;
    }
    currentPage = std::clamp(currentPage, 0, childCount() - 1);
    if (!saveString.empty()) engine::Prefs::setInt(saveString, currentPage);
    CenterOn(transform().child(static_cast<std::size_t>(currentPage)));
}

void CustomCenterChild::CenterOn(engine::Transform* target) {
    if (!target) return;
    if (_Center) _Center->centerOn(target);
    mCenteredObject = &target->sceneObject();
    onCenterEvent.invoke(&target->sceneObject());
    onCenterMethod(&target->sceneObject());
}

void CustomCenterChild::onCenterMethod(engine::SceneObject* pObject) {
    if (_Center) onCenterEvent.invoke(pObject);
}

// ---- CustomDragPage -------------------------------------------------------------------------------------

void CustomDragPage::awake() {
    if (!scrollView) scrollView = getComponentInParent<engine::UIScrollView>();
    if (!scrollView) return;
    centerChild = scrollView->getComponentInChildren<CustomCenterChild>(true);
    mPanel = scrollView->panel();
    if (mPanel) {
        // Scales with the panel: corners 500 apart and a factor of 0.2 need a drag of more than
        // 100.
        auto c = mPanel->localCorners();
        threshHold = (c[2] - c[0]).magnitude() * threshHoldRelativeWithPanel;
    }
}

void CustomDragPage::OnPress(bool pressed) {
    mPressed = pressed;
    if (pressed) return;
    _timerUnBlock = true;
    if (std::abs(lastDelta.x) > std::abs(threshHold) && centerChild) {
        if (lastDelta.x > 0)
            centerChild->previousPage();
        else
            centerChild->nextPage();
    }
    lastDelta = {};
}

void CustomDragPage::OnDrag(engine::Vector2 delta) {
    if (!mPressed) return;
    // Holds the whole drag since the press: with threshHold 50, two moves of 30 give 60 and set
    // _block. Dragging back lowers the sum, so the release may still turn no page.
    lastDelta = lastDelta + delta;
    if (std::abs(lastDelta.x) > std::abs(threshHold)) _block = true;
}

}  // namespace VexaEngine::Space
