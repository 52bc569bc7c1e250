"""Writes the level scenes' result box (win and loss panels, labels, mission list, extras, the random
reward box with its opening animation) and the new-feature notice into content/Zone1..3.json, replacing
the ones there. Run from the repository root: python3 tools/content/result_box.py"""
import json,sys
sys.path.insert(0, __import__("os").path.dirname(__file__))
from ui_kit import *
def cap(text,pos,d=32):
    return obj(text.title().replace(' ',''),[label(text,34,"#9FB4D8",d)],pos=pos)
def mission_row():
    return obj("Mission",[{"$type":"VexaEngine::Space::MissionLevelItem","$id":"missionRow","content":{"$ref":"missionText"},
        "iconComplete":{"$ref":"missionDone"},"rewardLayer":{"$ref":"missionReward"},
        "iconReward":{"$ref":"missionIcon"},"rewardQuantity":{"$ref":"missionQuantity"},
        "iconReward1":{"$ref":"missionIcon1"},"rewardQuantity1":{"$ref":"missionQuantity1"}}],
        [obj("Back",[sprite("Atlases/Interface","PanelLight",760,96,32)]),
         obj("Star",[sprite("Atlases/Interface","StarUnlit",64,64,33)],pos=(-330,0)),
         obj("Done",[sprite("Atlases/Interface","StarLit",64,64,34)],pos=(-330,0),oid="missionDone"),
         obj("Text",[label("",34,"#FFFFFF",34,False,"missionText")],pos=(-60,0)),
         obj("Reward",[],[obj("Icon",[icon("Atlases/Icons#Coin",56,56,34,"missionIcon")],pos=(200,0)),
                          obj("Quantity",[label("",30,"#FFD75A",34,True,"missionQuantity")],pos=(262,0)),
                          obj("Icon1",[icon("Atlases/Icons#Crystal",56,56,34,"missionIcon1")],pos=(310,18),scale=0.6),
                          obj("Quantity1",[label("",24,"#FFFFFF",34,True,"missionQuantity1")],pos=(340,-22))],oid="missionReward")],
        active=False)
def extra_slot():
    return obj("Slot",[{"$type":"VexaEngine::Space::ItemInventorySlot","$id":"extraSlot","icon":{"$ref":"extraSlotIcon"},
                      "quantity":{"$ref":"extraSlotQuantity"},"autoSelfLoad":False}],
             [obj("Frame",[sprite("Atlases/Interface","PanelLight",130,130,32)]),
              obj("Icon",[icon("Atlases/Icons#Coin",96,96,33,"extraSlotIcon")],pos=(0,8)),
              obj("Quantity",[label("1",30,"#FFFFFF",34,True,"extraSlotQuantity")],pos=(0,-48))],active=False)
def result_box():
    B=30
    nav=lambda pre,y,names: [button(pre+n,(x,y),t,[call("result",m)],look=lk,w=w,h=110,depth=B+3,bid=pre.lower()+n,size=38)
                             for (n,t,m,lk,w,x) in names]
    winButtons=[("Next","NEXT","nextPlay","ButtonGold",420,0)]
    row=[("Replay","REPLAY","Replay","ButtonCyan",240,-260),("Upgrade","UPGRADE","Upgrade","ButtonCyan",240,0),("Home","HOME","Home","ButtonCyan",240,260)]
    winPanel=obj("Win",[],[obj("Title",[label("VICTORY",80,"#FFD75A",B+2,True)],pos=(0,650))]
                 +nav("Win",-545,winButtons)+nav("Win",-670,row),oid="resultWin",active=False)
    losePanel=obj("Lose",[],[obj("Title",[label("DEFEAT",80,"#FF6A5A",B+2,True)],pos=(0,650))]
                 +nav("Lose",-670,row),oid="resultLose",active=False)
    free=button("FreeHome",(0,-670),"HOME",[call("result","Home")],w=360,h=110,depth=B+3,bid="freeHome")
    comps=[{"$type":"engine::UIPanel","depth":30},
      {"$type":"VexaEngine::Space::BoxResult","$id":"result",
       "stage":{"$ref":"resultStage"},"level":{"$ref":"resultLevel"},"coinTaken":{"$ref":"resultCoin"},
       "quantityDestroy":{"$ref":"resultDestroy"},"time":{"$ref":"resultTime"},"score":{"$ref":"resultScore"},
       "goldReward":{"$ref":"resultGoldReward"},"win":{"$ref":"resultWin"},"lose":{"$ref":"resultLose"},
       "btnWins":[{"$ref":"winNext"},{"$ref":"winReplay"},{"$ref":"winUpgrade"},{"$ref":"winHome"}],
       "btnLoses":[{"$ref":"loseReplay"},{"$ref":"loseUpgrade"},{"$ref":"loseHome"}],
       "btnLayerFrees":[{"$ref":"freeHome"}],
       "boxMission":{"$ref":"resultMissions"},"boxShowReward":{"$ref":"resultExtras"},
       "btnX2Ads":{"$ref":"resultX2"},"block":{"$ref":"resultBlock"},
       "layerRewardRandom":{"$ref":"resultRandom"},
       "itemBoxRewardRandom":["Variants/Database/Items/BoxComon","Variants/Database/Items/BoxComon",
                              "Variants/Database/Items/BoxElite","Variants/Database/Items/BoxSupreme"],
       "boxRewardRandom":{"$ref":"randomBoxAnimator"},
       "btnOpenBoxRewardRandom":{"$ref":"randomOpen"}}]
    kids=[obj("Dim",[sprite("Atlases/Common","white",4000,4000,B,"#050A14C8"),{"$type":"engine::UITouchArea"}]),
      obj("Frame",[sprite("Atlases/Interface","DialogFrame",940,1560,B+1)]),
      winPanel, losePanel,
      obj("Stage",[label("1",44,"#FFFFFF",B+2,True,"resultStage")],pos=(-40,550)),
      obj("StageCaption",[label("LEVEL",34,"#9FB4D8",B+2)],pos=(-160,550)),
      obj("Difficulty",[label("Normal",40,"#7FE3FF",B+2,True,"resultLevel")],pos=(150,550)),
      obj("ScoreCaption",[label("SCORE",34,"#9FB4D8",B+2)],pos=(0,460)),
      obj("Score",[label("0",88,"#FFD75A",B+2,True,"resultScore")],pos=(0,385)),
      obj("CoinCaption",[label("COINS",34,"#9FB4D8",B+2)],pos=(-220,290)),
      obj("Coin",[label("0",44,"#FFFFFF",B+2,True,"resultCoin")],pos=(200,290)),
      obj("DestroyCaption",[label("DESTROYED",34,"#9FB4D8",B+2)],pos=(-220,225)),
      obj("Destroy",[label("0%",44,"#FFFFFF",B+2,True,"resultDestroy")],pos=(200,225)),
      obj("TimeCaption",[label("TIME",34,"#9FB4D8",B+2)],pos=(-220,160)),
      obj("Time",[label("00:00",44,"#FFFFFF",B+2,True,"resultTime")],pos=(200,160)),
      obj("MissionCaption",[label("MISSIONS",34,"#9FB4D8",B+2)],pos=(0,85)),
      obj("Missions",[{"$type":"VexaEngine::Space::BoxMissionLevel","$id":"resultMissions","attachMent":{"$ref":"missionGrid"},
                       "templateItem":{"$ref":"missionRow"}}],
          [obj("Grid",[{"$type":"engine::UIGrid","cellWidth":760,"cellHeight":104,"maxPerLine":1}],oid="missionGrid"),mission_row()],pos=(0,20)),
      obj("CoreExtraReward",[{"$type":"VexaEngine::Space::BoxExtract","$id":"resultExtras","attachMent":{"$ref":"extraGrid"},
                     "templateItem":{"$ref":"extraSlot"}}],
          [obj("Grid",[{"$type":"engine::UIGrid","cellWidth":140,"cellHeight":140,"maxPerLine":4}],oid="extraGrid"),extra_slot()],pos=(-360,-290)),
      button("X2",(-150,-430),"x2 COINS",[call("result","watch")],look="ButtonGreen",w=320,h=100,depth=B+3,oid="resultX2",size=36),
      obj("GoldReward",[label("",40,"#FFD75A",B+2,True,"resultGoldReward")],pos=(120,-430)),
      obj("Random",[],[obj("Box",[icon("Atlases/Icons#BoxElite",170,170,B+4),
                                  {"$type":"engine::Animator","$id":"randomBoxAnimator"},
                                  {"$type":"VexaEngine::Space::RewardRandomRelay"}],
                           pos=(300,-270),oid="randomBox"),
                       button("Open",(300,-420),"OPEN",[call("result","watchRewardRandom")],look="ButtonGold",w=220,h=90,depth=B+5,bid="randomOpen",size=34)],
          oid="resultRandom",active=False),
      free,
      obj("Block",[sprite("Atlases/Common","white",940,1560,B+9,"#00000001"),{"$type":"engine::UITouchArea"}],oid="resultBlock",active=False)]
    return obj("Result",comps,kids,active=False)
def new_feature():
    return obj("BoxNewFeature",[{"$type":"engine::UIPanel","depth":40},
        {"$type":"VexaEngine::Space::UIElement","$id":"featureElement","cateGory":"Fade"},
        {"$type":"VexaEngine::Space::BoxNewFeature","$id":"featureComp","icon":{"$ref":"featureIcon"},"localize":{"$ref":"featureName"},
         "configFeature":[{"level":2,"nameFeature":{"normalString":"feature/upgrade","isLocalString":True},"iconFeature":None},
                          {"level":4,"nameFeature":{"normalString":"feature/items","isLocalString":True},"iconFeature":None},
                          {"level":6,"nameFeature":{"normalString":"feature/zone2","isLocalString":True},"iconFeature":None}]}],
      [obj("Dim",[sprite("Atlases/Common","white",4000,4000,40,"#050A14C8"),{"$type":"engine::UITouchArea"}]),
       obj("Frame",[sprite("Atlases/Interface","DialogFrame",800,700,41)]),
       obj("Icon",[icon("Atlases/Icons#Star",160,160,42,"featureIcon")],pos=(0,120)),
       obj("Name",[label("",44,"#FFFFFF",42,True),{"$type":"engine::Localize","$id":"featureName","term":"ui/new_feature"}],pos=(0,-60)),
       button("Go",(0,-240),"GO",[call("featureComp","go")],look="ButtonGold",depth=43),
      ],active=False)
CONTROLLER={"parameters":[{"name":"Open","type":"Trigger"}],"defaultState":"Idle",
  "states":[{"name":"Idle","length":1,"loop":True,"transitions":[{"destination":"Opening","conditions":[{"parameter":"Open","mode":"If"}]}]},
            {"name":"Opening","length":1.0,"events":[{"functionName":"claimRewardRandom","time":0.6},
                                                     {"functionName":"openDone","time":0.95}]}]}
def apply(path):
    d=load(path)
    hud=[o for o in d['$scene'] if o['name']=='HUD'][0]
    kids=hud['children']
    for i,k in enumerate(kids):
        if k['name']=='Result': kids[i]=result_box()
    kids[:]=[k for k in kids if k['name']!='BoxNewFeature']+[new_feature()]
    rb=find(hud,'Random')
    for c in find(rb,'Box')['components']:
        if c['$type']=='engine::Animator': c['controller']=CONTROLLER
    save(path,d,1)
if __name__ == '__main__':
    for z in ['Zone1','Zone2','Zone3']: apply('content/%s.json'%z)
