// Paging: a sliding window of numbered page buttons with next, previous, first and last buttons; and a
// paged scroll view that centres one child at a time, keeps the page in a preference and turns the page
// on a swipe longer than a share of its panel's diagonal.
#pragma once
#include <string>
#include <vector>

#include "core/event_hooks.h"
#include "engine/ui/button.h"
#include "engine/ui/delegate.h"
#include "engine/ui/scroll_view.h"

namespace VexaEngine::Space {

class PageElement : public engine::Component {
public:
    std::vector<engine::EventDelegate> _listEventChoose, _listEventUnChoosed, _listEventUpdateIndex,
        _listEventTurnMore;
    int index = 0;
    bool isChoose = false;
    engine::Ref<engine::UIButton> button;

    std::vector<engine::EventDelegate>& ListEventChoose() { return _listEventChoose; }
    std::vector<engine::EventDelegate>& ListEventUnChoosed() { return _listEventUnChoosed; }
    std::vector<engine::EventDelegate>& ListEventUpdateIndex() { return _listEventUpdateIndex; }
    std::vector<engine::EventDelegate>& ListEventTurnMore() { return _listEventTurnMore; }
    int Index() const { return index; }
    /// Stores the page number and tells the update-index delegates.
    void Index(int value);
    engine::UIButton* Button();
    void Button(engine::UIButton* value) { button = value; }

    void choosed();
    void unChoosed();
    void turnMore();
    virtual void onChoosed() {}
    virtual void onUnChoosed() {}
    virtual void onTurnBtnMore() {}

private:
    void tell(std::vector<engine::EventDelegate>& list);
};

class PageController : public engine::Component {
public:
    float distance = 100;
    engine::Ref<engine::UIButton> _btnNext, _btnPrevious, _btnFirst, _btnLast;
    std::vector<engine::Ref<PageElement>> pages;
    int offsetNext = 1;
    /// Told the chosen page number (its one integer parameter); none when it has no target.
    engine::EventDelegate _eventOnChoosePage;
    float totalSize = 0;
    int currentIndex = 0;
    int totalPage = 0;
    int startPage = 0;

    void resort();
    void chooseIndexSkin(int index);
    int findRealIndex(int pPages);
    /// Chooses the page of the button at `index`, clamped into the shown window.
    void chooseIndexPage(int index);
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();
    void setTotalPage(int page);

protected:
    void start() override;

private:
    int buttons() const { return static_cast<int>(pages.size()); }
    int shown() const;
    void updateEnds();
};

class CustomCenterChild : public engine::Component {
public:
    int intialPage = 0;
    bool loadSave = false;
    std::string saveString;
    EventSceneObject onCenterEvent;
    engine::EventHook<> onLimitDown, onLimitUp, onNormal;
    engine::Ref<engine::UICenterOnChild> _Center;
    engine::Ref<engine::UIScrollView> mScrollView;
    engine::Ref<engine::SceneObject> mCenteredObject;
    int currentPage = 0;

    engine::UICenterOnChild* CenterOnChild() const { return _Center.get(); }
    int CurrentPage() const { return currentPage; }
    void CurrentPage(int value) { currentPage = value; }

    void setCurrentPage(int page);
    void nextPage();
    void previousPage();
    /// Stores the page and centres its child; a page past the children (a stale preference) takes the last.
    void updatePage();
    void CenterOn(engine::Transform* target);
    virtual void onCenterMethod(engine::SceneObject* pObject);

protected:
    void awake() override;

private:
    void pageChanged();
    int childCount() const { return static_cast<int>(transform().childCount()); }
};

class CustomDragPage : public engine::Component {
public:
    float threshHoldRelativeWithPanel = 0.5f;
    engine::Ref<engine::UIScrollView> scrollView;
    float threshHold = 0;
    engine::Ref<engine::UIPanel> mPanel;
    engine::Ref<CustomCenterChild> centerChild;
    bool mPressed = false;
    engine::Vector2 lastDelta;
    bool _block = false;
    bool _timerUnBlock = false;

    void OnPress(bool pressed);
    void OnDrag(engine::Vector2 delta);

protected:
    void awake() override;
};

}  // namespace VexaEngine::Space
