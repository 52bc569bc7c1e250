// List boxes: a box mirrors an observable list as pooled item components under a layout object, binding
// again from scratch at every collection change. The item already bound to an element keeps it, free items
// take the rest, and only when none is free is the template instantiated; items are hidden, never
// destroyed. While the game's main load runs, a box may spread its new items over frames and report them
// as a loading job.
//     class BoxShop : public BaseBox<ItemShop, std::shared_ptr<ShopItemInfo>> { ... };
//     box.DataSource(list);   // binds at once, and again at every change of `list`
#pragma once
#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/asset_loader_manager.h"
#include "core/event_hooks.h"
#include "core/event_manager.h"
#include "core/observable_list.h"
#include "engine/object/event_hook.h"
#include "engine/object/find.h"
#include "engine/runtime/routine.h"
#include "engine/ui/delegate.h"
#include "engine/util/log.h"

namespace VexaEngine::Space {

/// Delegate list shared by every item of one box.
using DelegateList = std::vector<engine::EventDelegate>;

/// Fills each one-parameter delegate of `list` with `value`.
inline void fillSingleParameters(DelegateList& list, const std::any& value) {
    for (auto& d : list)
        if (d.parameters().size() == 1) d.parameters()[0].value = value;
}

/// The base of every item of a list box. `T` is the box's element type (a shared pointer: elements are
/// matched by identity).
template <class T>
class BaseItem : public engine::Component {
public:
    /// The item's actions; an item made by a box shares the box's `onDataAction` list.
    std::shared_ptr<DelegateList> onData = std::make_shared<DelegateList>();
    T _data{};
    /// Fired when the item is put in use while `Dirty`.
    engine::EventHook<> onUsing;
    int index = 0;
    bool _using = false;

    virtual void Data(T value) { _data = std::move(value); }
    virtual T Data() const { return _data; }
    virtual int Index() const { return index; }
    virtual void Index(int value) { index = value; }

    bool Using() const { return _using; }
    void Using(bool value) {
        _using = value;
        if (value && dirty_) onUsing.invoke();
    }
    bool Dirty() const { return dirty_; }
    void Dirty(bool value) { dirty_ = value; }

    /// Fills the one-parameter delegates with `Data` and executes the first.
    virtual void onExecute() { executeAt(0); }
    /// Fills them the same way and executes the second.
    virtual void onExecute1() { executeAt(1); }
    /// Activates the item; the flag is for overrides that animate.
    virtual void show(bool imediately) {
        (void)imediately;
        sceneObject().setActive(true);
    }
    virtual void hide() { sceneObject().setActive(false); }

private:
    void executeAt(std::size_t i) {
        if (!onData) return;
        fillSingleParameters(*onData, std::any(Data()));
        if (onData->size() > i) (*onData)[i].execute();
    }
    bool dirty_ = false;
};

/// The list box. `TItem` derives from `BaseItem<TData>`.
template <class TItem, class TData>
class BaseBox : public engine::Component {
public:
    using List = VexaEngine::Tools::ObservableList<TData>;
    using ComparisonFn = VexaEngine::Tools::Comparison<TData>;

    /// Parent of every item made, and the object asked to re-lay out.
    engine::Ref<engine::SceneObject> attachMent;
    /// The item template (a component of a template tree).
    engine::Ref<TItem> templateItem;
    std::shared_ptr<List> _infos = std::make_shared<List>();
    bool loadAsync = false;
    /// The loading job the asynchronous fill reports ("/"-separated id), or empty.
    std::string idJob;
    engine::EventHook<> onCompleteAsync;
    EventFloat onLoadingAsync;
    /// Every item made, in the order made.
    std::vector<engine::Ref<TItem>> items;
    /// The item bound to each element by the last binding.
    std::map<TData, engine::Ref<TItem>> Item;
    std::shared_ptr<DelegateList> onDataAction = std::make_shared<DelegateList>();
    int countItemPreloadPerFrame = 3;
    int currentPreload = 0;
    ComparisonFn comparison;

    BaseBox() = default;
    BaseBox(const BaseBox& o)
        : engine::Component(o),
          attachMent(o.attachMent),
          templateItem(o.templateItem),
          loadAsync(o.loadAsync),
          idJob(o.idJob),
          onCompleteAsync(o.onCompleteAsync),
          onLoadingAsync(o.onLoadingAsync),
          onDataAction(std::make_shared<DelegateList>(*o.onDataAction)),
          countItemPreloadPerFrame(o.countItemPreloadPerFrame),
          comparison(o.comparison) {}

    const std::shared_ptr<List>& DataSource() const { return _infos; }
    virtual void DataSource(std::shared_ptr<List> value) {
        if (!value) return;
        value->SetComparison(comparison);
        if (value != _infos) {
            // The box leaves the list it no longer shows, so that list's changes stop rebinding it.
            unsubscribe();
            _infos = std::move(value);
            setUpCallBack();
            _infos->OnCollectionChange()();
        }
        if (attachMent) resortItem();
    }
    const ComparisonFn& Comparison() const { return comparison; }
    void Comparison(ComparisonFn value) {
        comparison = std::move(value);
        if (_infos) _infos->SetComparison(comparison);
    }

    /// A full rebinding from the current list.
    void reloadData() {
        if (_infos) _infos->CollectionChanged();
    }
    void setUpCallBack() {
        if (!_infos || subscribed_ == _infos.get()) return;
        unsubscribe();
        _infos->OnCollectionChange().add(this, [this] { onCollectionChange(); });
        subscribed_ = _infos.get();
        subscribedList_ = _infos;
    }

    /// The binding: at once, or as an asynchronous fill while the main load runs.
    void onCollectionChange() {
        // A newer notification replaces a fill still running, so no stale snapshot completes after it.
        stopFill();
        if (loadAsync && mainLoading()) {
            if (_infos->Count() > 0 && sceneObject().activeInHierarchy()) {
                fill_ = startRoutine(onCollectionChangeAsync());
                if (fill_) return;
            } else if (_infos->Count() == 0) {
                // An emptied list is bound at once, and its job is complete.
                bindAll();
                onCompleteFirstAsync();
                return;
            }
        }
        bindAll();
    }

    /// The asynchronous fill as a waiting routine.
    engine::Routine onCollectionChangeAsync() {
        std::vector<TData> pending;
        std::map<TData, int> positions;
        beginBinding(pending, positions);
        currentPreload = 0;
        const std::size_t total = pending.size();
        std::size_t i = 0;
        while (true) {
            if (i >= total) {
                fill_ = 0;
                if (attachMent) resortItem();
                onCompleteFirstAsync();
                co_return;
            }
            if (currentPreload < countItemPreloadPerFrame) {
                ++currentPreload;
                bindNew(pending[i], positions[pending[i]]);
                float p = static_cast<float>(i + 1) / static_cast<float>(total);
                onLoadingAsync.invoke(p);
                reportJob(p);
                ++i;
                continue;
            }
            co_await engine::endOfFrame();
            currentPreload = 0;
        }
    }

    /// The first item already holding this same element, taken back into use.
    TItem* obtainItemExistData(const TData& pData) {
        for (auto& r : items) {
            TItem* item = r.get();
            if (!item || item->Data() != pData) continue;
            item->Using(true);
            item->Data(pData);
            if (item->Dirty()) showNewItem(item);
            return item;
        }
        return nullptr;
    }

    /// A free item (or a new one) bound to `pData` at `index`.
    TItem* obtainItemNewData(const TData& pData, int index) {
        for (auto& r : items) {
            TItem* item = r.get();
            if (!item || item->Using()) continue;
            item->Index(index);
            item->Dirty(true);
            setDataItem(pData, item);
            showNewItem(item);
            return item;
        }
        if (!templateItem) return nullptr;
        engine::Transform* parent = attachMent ? &attachMent->transform() : &transform();
        TItem& item = engine::instantiate(*templateItem, parent);
        item.Dirty(true);
        item.Index(index);
        setDataItem(pData, &item);
        showNewItem(&item);
        item.onData = onDataAction;
        items.emplace_back(&item);
        return &item;
    }

    virtual void setDataItem(TData pData, TItem* pItem) { pItem->Data(std::move(pData)); }
    virtual void showNewItem(TItem* pItem) { (void)pItem; }
    virtual bool isItemEffect() { return false; }
    /// Asks the layout object to re-lay out, then a wrap-around list to re-sort.
    virtual void resortItem() {
        if (!attachMent) return;
        attachMent->sendMessage("Reposition", {}, engine::SendMessageOptions::DontRequireReceiver);
        attachMent->sendMessage("SortAlphabetically", std::any(attachMent.get()),
                                engine::SendMessageOptions::DontRequireReceiver);
    }
    /// The end of an asynchronous fill: `onCompleteAsync`, and the job reported complete.
    virtual void onCompleteFirstAsync() {
        onCompleteAsync.invoke();
        reportJob(1);
    }

    /// True while a fill runs.
    bool isFilling() const { return fill_ != 0; }

protected:
    void awake() override { setUpCallBack(); }
    void onDestroy() override { unsubscribe(); }
    void onDisable() override { fill_ = 0; }  // the runtime stops the routine with the object

private:
    static bool mainLoading() {
        auto* loader = VexaEngine::Tools::AssetLoaderManager::InstanceRaw();
        return loader && loader->getPercentJob("Main") < 1;
    }

    void reportJob(float p) {
        if (idJob.empty()) return;
        auto* loader = VexaEngine::Tools::AssetLoaderManager::InstanceRaw();
        if (!loader || !loader->getJob(idJob)) {
            // A misspelt id would keep a loading cover waiting: say so once, and fill on regardless.
            if (!warnedJob_)
                engine::Log::warning("list box '" + sceneObject().name() + "': no loading job '" + idJob +
                                     "'");
            warnedJob_ = true;
            return;
        }
        VexaEngine::Tools::VxEventManager::TriggerAssetLoaded({idJob, p});
    }

    void stopFill() {
        if (fill_) stopRoutine(fill_);
        fill_ = 0;
    }

    void unsubscribe() {
        if (auto list = subscribedList_.lock()) list->OnCollectionChange().remove(this);
        subscribed_ = nullptr;
        subscribedList_.reset();
    }

    // Steps 2 to 4 of a binding: every item hidden and marked, elements still held keep their items.
    void beginBinding(std::vector<TData>& pending, std::map<TData, int>& positions) {
        Item.clear();
        for (auto& r : items)
            if (TItem* item = r.get()) {
                item->Dirty(!item->Using());
                item->_using = false;
                item->hide();
            }
        pending = _infos->ToArray();
        for (int i = 0; i < static_cast<int>(pending.size()); ++i) positions[pending[i]] = i;
        for (int k = static_cast<int>(pending.size()) - 1; k >= 0; --k) {
            TData element = pending[static_cast<std::size_t>(k)];
            TItem* item = obtainItemExistData(element);
            if (!item) continue;
            Item[element] = item;
            item->Index(positions[element]);
            setDataItem(element, item);
            item->show(!isItemEffect());
            item->Using(true);
            pending.erase(pending.begin() + k);
        }
    }

    void bindNew(const TData& element, int position) {
        TItem* item = obtainItemNewData(element, position);
        if (!item) return;
        Item[element] = item;
        item->show(!isItemEffect());
        item->Using(true);
    }

    void bindAll() {
        std::vector<TData> pending;
        std::map<TData, int> positions;
        beginBinding(pending, positions);
        for (auto& e : pending) bindNew(e, positions[e]);
        if (attachMent) resortItem();
    }

    const void* subscribed_ = nullptr;
    std::weak_ptr<List> subscribedList_;
    std::uint64_t fill_ = 0;
    bool warnedJob_ = false;
};

/// A list box that is also reachable through a static instance of its concrete type `T`.
template <class T, class TItem, class TData>
class BaseBoxSingleton : public BaseBox<TItem, TData> {
public:
    static inline engine::Ref<T> instance;

    /// The stored box, or the first active box of the type in the loaded scenes (stored); null when none.
    static T* Instance() {
        if (!instance)
            if (T* found = engine::findObjectOfType<T>()) instance = found;
        return instance.get();
    }

protected:
    void awake() override {
        instance = static_cast<T*>(this);
        BaseBox<TItem, TData>::awake();
    }
};

}  // namespace VexaEngine::Space
