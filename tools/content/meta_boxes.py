"""Writes the menu's gift and mission boxes (daily gift calendar, online gifts, missions with two tabs) and
the menu buttons that open them, each a template of its own under content/Variants/prefabs/ui/, and
includes them in the HUD template in place of the boxes there. Run from the repository root:
python3 tools/content/meta_boxes.py"""
import sys
sys.path.insert(0, __import__("os").path.dirname(__file__))
from ui_kit import *
def daily_row():
    return obj("Day",[{"$type":"VexaEngine::Space::ItemDailyGift","$id":"dayRow",
        "frameIndex":["Atlases/Interface#Panel","Atlases/Interface#PanelLight"],
        "box":{"$ref":"dayBack"},"iconItem":{"$ref":"dayIcon"},"quantity":{"$ref":"dayQuantity"},
        "time":{"$ref":"dayNumber"},"iconRecieve":{"$ref":"dayReceived"},"block":{"$ref":"dayBlock"},"now":{"$ref":"dayNow"}}],
        [obj("Now",[sprite("Atlases/Interface","TabActive",216,256,4)],oid="dayNow",active=False),
         obj("Back",[icon("Atlases/Interface#Panel",200,240,5,"dayBack")]),
         obj("Caption",[label("DAY",26,"#9FB4D8",6,True)],pos=(-30,90)),
         obj("Number",[label("1",30,"#FFFFFF",6,True,"dayNumber")],pos=(30,90)),
         obj("Icon",[icon("Atlases/Icons#Coin",110,110,6,"dayIcon")],pos=(0,5)),
         obj("Quantity",[label("+0",32,"#FFD75A",7,True,"dayQuantity")],pos=(0,-85)),
         obj("Block",[sprite("Atlases/Common","white",200,240,8,"#050A14A0")],oid="dayBlock",active=False),
         obj("Received",[sprite("Atlases/Interface","StarLit",96,96,9)],oid="dayReceived",active=False)],active=False)

def daily_box():
    comps=[{"$type":"VexaEngine::Space::BoxDailyGift","$id":"daily","attachMent":{"$ref":"dailyGrid"},
            "templateItem":{"$ref":"dayRow"},"btn1":{"$ref":"dailyClaim"},"btn2":{"$ref":"dailyWatch"},
            "watchItem":"Variants/Database/Watch/DailyGift"}]
    kids=[obj("Grid",[{"$type":"engine::UIGrid","cellWidth":220,"cellHeight":270,"maxPerLine":4}],pos=(-330,250),oid="dailyGrid"),
          daily_row(),
          button("ClaimDaily",(-220,-250),"CLAIM",[call("daily","claim")],look="ButtonGold",w=380,h=120,bid="dailyClaim"),
          button("WatchDaily",(220,-250),"WATCH x2",[call("daily","claimX2")],look="ButtonGreen",w=380,h=120,bid="dailyWatch")]
    return box_shell("BoxDailyGift","dailyBox",comps,kids,"DAILY GIFT",960,1120,-410)

ONLINE_ANIM={"parameters":[{"name":"Play","type":"Trigger"}],"defaultState":"Idle",
  "states":[{"name":"Idle","length":1,"loop":True,"transitions":[{"destination":"Claim","conditions":[{"parameter":"Play","mode":"If"}]}]},
            {"name":"Claim","length":0.5,"events":[{"functionName":"claimReal","time":0.45}],
             "transitions":[{"destination":"Idle","hasExitTime":True,"exitTime":1}]}]}
def online_row():
    return obj("Gift",[{"$type":"VexaEngine::Space::ItemGiftOnline","$id":"giftRow","iconItem":{"$ref":"giftIcon"},
        "quantity":{"$ref":"giftQuantity"},"iconCateGory":{"$ref":"giftCategory"},"iconStatus":{"$ref":"giftStatus"},
        "statusSprites":["Atlases/Interface#StarUnlit","Atlases/Interface#StarLit","Atlases/Interface#NoticeDot"],
        "iconDaNhan":{"$ref":"giftTaken"},"leftTime":{"$ref":"giftLeft"}},
        {"$type":"engine::Animator","controller":ONLINE_ANIM}],
        [obj("Back",[sprite("Atlases/Interface","PanelLight",820,96,4)]),
         obj("Status",[icon("Atlases/Interface#StarUnlit",56,56,5,"giftStatus")],pos=(-370,0),scale=0.5),
         obj("Icon",[icon("Atlases/Icons#Coin",76,76,5,"giftIcon")],pos=(-280,0)),
         obj("Category",[icon("Atlases/Icons#Coin",36,36,6,"giftCategory")],pos=(-245,-26)),
         obj("Quantity",[label("0",34,"#FFD75A",6,True,"giftQuantity")],pos=(-140,0)),
         obj("Left",[label("00:00:00",34,"#FFFFFF",6,True,"giftLeft")],pos=(230,0)),
         obj("Taken",[sprite("Atlases/Common","white",820,96,7,"#050A1490")],oid="giftTaken",active=False)],active=False)

def online_box():
    comps=[{"$type":"VexaEngine::Space::BoxGiftOnline","$id":"onlineBox","attachMent":{"$ref":"onlineGrid"},
            "templateItem":{"$ref":"giftRow"}}]
    kids=[obj("Caption",[label("Play to earn gifts",34,"#9FB4D8",3)],pos=(0,380)),
          obj("Grid",[{"$type":"engine::UIGrid","cellWidth":820,"cellHeight":100,"maxPerLine":1}],pos=(0,300),oid="onlineGrid"),
          online_row()]
    return box_shell("BoxGiftOnline","online",comps,kids,"ONLINE GIFTS",960,1120,-450)

def mission_row(p):
    return obj("Mission",[{"$type":"VexaEngine::Space::ItemMissionGame","$id":p+"Row","content":{"$ref":p+"Text"},
        "status":{"$ref":p+"Status"},"iconComplete":{"$ref":p+"Done"},"itemReward":{"$ref":p+"Reward"},
        "btnClaim":{"$ref":p+"Claim"},"progress":{"$ref":p+"Fill"},"progressLabel":{"$ref":p+"Count"},
        "iconClaimed":{"$ref":p+"Claimed"}},
        sprite("Atlases/Interface","PanelLight",860,150,4)],
        [obj("Status",[icon("Atlases/Interface#StarUnlit",56,56,5),{"$type":"VexaEngine::Space::VexaFrameCache","$id":p+"Status",
              "_frameCache":["Atlases/Interface#StarUnlit","Atlases/Interface#StarLit"]}],pos=(-375,25),scale=0.5),
         obj("Done",[sprite("Atlases/Interface","NoticeDot",28,28,6)],pos=(-365,45),oid=p+"Done",active=False),
         obj("Text",[label("",30,"#FFFFFF",6,False,p+"Text")],pos=(-130,30)),
         obj("Frame",[sprite("Atlases/Interface","ProgressFrame",420,30,5)],pos=(-150,-35)),
         obj("Fill",[dict(sprite("Atlases/Interface","ProgressFill",412,22,6,cid=p+"Fill"),type="Filled")],pos=(-150,-35)),
         obj("Count",[label("0/1",26,"#FFFFFF",7,True,p+"Count")],pos=(-150,-35)),
         obj("Reward",[{"$type":"VexaEngine::Space::ItemInventorySlot","$id":p+"Reward","icon":{"$ref":p+"RewardIcon"},
                        "quantity":{"$ref":p+"RewardQuantity"},"autoSelfLoad":False}],
             [obj("Icon",[icon("Atlases/Icons#Coin",70,70,6,p+"RewardIcon")],pos=(0,10)),
              obj("Quantity",[label("",26,"#FFD75A",7,True,p+"RewardQuantity")],pos=(0,-42))],pos=(160,0)),
         button("ClaimMission",(320,0),"CLAIM",[call(p+"Row","claim")],look="ButtonGold",w=180,h=90,depth=6,bid=p+"Claim",size=32),
         obj("Claimed",[sprite("Atlases/Interface","StarLit",60,60,8)],pos=(320,0),oid=p+"Claimed",active=False)],active=False)

def mission_list(name, kind, p, active):
    return obj(name,[{"$type":"VexaEngine::Space::"+kind,"attachMent":{"$ref":p+"Grid"},"templateItem":{"$ref":p+"Row"}}],
        [obj("Grid",[{"$type":"engine::UIGrid","cellWidth":860,"cellHeight":160,"maxPerLine":1}],pos=(0,340),oid=p+"Grid"),
         mission_row(p)],oid=p+"List",active=active)

def tab(name, text, x, tid):
    return obj(name,[sprite("Atlases/Interface","Tab",360,96,4),{"$type":"engine::UIButton"},
        {"$type":"VexaEngine::Audio::ButtonSound","groupName":"ButtonClick"},
        {"$type":"VexaEngine::Space::VexaTabUi","$id":tid,"ignoreColor":True,"normalSprite":"Tab","pressedSprite":"TabActive"}],
        [obj("Label",[label(text,34,"#F4FBFF",6,True)])],pos=(x,0))

def mission_box():
    kids=[obj("Tabs",[{"$type":"VexaEngine::Space::VexaGroupTabUi","groupTab":[{"$ref":"missionTabDaily"},{"$ref":"missionTabAch"}],
                       "groupLayer":[{"$ref":"dailyMissionList"},{"$ref":"achMissionList"}]}],
              [tab("Daily","DAILY",-190,"missionTabDaily"),tab("Achievements","ACHIEVEMENTS",190,"missionTabAch")],pos=(0,470)),
          mission_list("DailyMissionList","BoxMissionDaily","dailyMission",True),
          mission_list("AchievementList","BoxAchievement","achMission",False)]
    return box_shell("BoxMission","mission",[],kids,"MISSIONS",960,1360,-560)

def menu_buttons():
    dot=lambda oid,pos: obj("Dot",[sprite("Atlases/Interface","NoticeDot",56,56,14)],pos=pos,oid=oid,active=False)
    missions=button("Missions",(-340,-790),"MISSIONS",[call("midLayer","showBoxMission")],w=320,h=120,
        extra=[dot("missionDot",(140,45))])
    missions["components"].append({"$type":"VexaEngine::Space::CheckMissionComplete","moduleDaily":True,
                                   "moduleAchievement":True,"noti":{"$ref":"missionDot"}})
    daily=button("DailyGift",(0,-790),"DAILY GIFT",[call("midLayer","showBoxDailyGift")],look="ButtonGold",w=320,h=120,size=40)
    online=button("GiftOnline",(340,-790),"ONLINE",[call("online","show")],look="ButtonGreen",w=320,h=120,
        extra=[dot("onlineDot",(140,45)),
               obj("Timer",[sprite("Atlases/Interface","Panel",200,56,13)],pos=(0,-80),oid="onlineTimerBox",active=False),
               obj("TimerLabel",[label("",30,"#FFFFFF",14,True,"onlineTimer")],pos=(0,-80),active=False)])
    online["components"].append({"$type":"VexaEngine::Space::GiftOnlineIcon","labelTimer":{"$ref":"onlineTimer"},
                                 "boxTimer":{"$ref":"onlineTimerBox"},"dot":{"$ref":"onlineDot"}})
    return obj("MetaButtons",[],[missions,daily,online])

def patch_hud():
    p=UI+"HUD.json"; d=load(p); t=d["$template"]
    mid=find(t,"MidLayer")
    for i,k in enumerate(mid["children"]):
        for n in ("BoxDailyGift","BoxGiftOnline","BoxMission"):
            if k.get("name")==n or k.get("$template")=="Variants/prefabs/ui/"+n: mid["children"][i]=include("Variants/prefabs/ui/"+n)
    items=find(t,"HudItemLayer")
    kids=[k for k in items["children"] if k.get("name") not in ("Missions","DailyGift")
          and k.get("$template")!="Variants/prefabs/ui/MetaButtons"]
    items["children"]=kids+[include("Variants/prefabs/ui/MetaButtons")]
    save(p,d,1)

if __name__=="__main__":
    template("BoxDailyGift",daily_box())
    template("BoxGiftOnline",online_box())
    template("BoxMission",mission_box())
    template("MetaButtons",menu_buttons())
    patch_hud()
