"""Small builders for the content pack's UI templates and scenes (objects, labels, sprites, buttons)."""
import json
BOLD="/usr/share/fonts/truetype/play/Play-Bold.ttf"
UI="content/Variants/prefabs/ui/"
def obj(name, comps=None, children=None, pos=None, active=True, oid=None, scale=None):
    o={"name":name}
    if oid: o["$id"]=oid
    if not active: o["active"]=False
    if pos is not None: o["position"]=list(pos)+([0] if len(pos)==2 else [])
    if scale is not None: o["scale"]=scale
    o["components"]=comps or []
    if children: o["children"]=children
    return o
def label(text, size=48, color="#FFFFFF", depth=10, bold=False, cid=None):
    c={"$type":"engine::UILabel","text":text,"fontSize":size,"color":color,"depth":depth}
    if bold: c["fontPath"]=BOLD
    if cid: c["$id"]=cid
    return c
def sprite(atlas, name, w, h, depth, color="#FFFFFF", cid=None):
    c={"$type":"engine::UISprite","atlas":atlas,"spriteName":name,"color":color,"width":w,"height":h,"depth":depth}
    if cid: c["$id"]=cid
    return c
def icon(path, w, h, depth, cid=None):
    c={"$type":"engine::UI2DSprite","sprite2D":path,"color":"#FFFFFF","width":w,"height":h,"depth":depth}
    if cid: c["$id"]=cid
    return c
def call(ref, method, args=None):
    d={"target":{"$ref":ref},"method":method}
    if args is not None: d["arguments"]=args
    return d
def button(name, pos, text, calls, look="ButtonCyan", w=360, h=120, depth=11, textColor="#0B1426", oid=None, bid=None, lid=None, extra=None, size=44):
    b={"$type":"engine::UIButton","onClickList":calls}
    if bid: b["$id"]=bid
    ch=[obj("Label",[label(text,size,textColor,depth+1,True,lid)])]
    if extra: ch+=extra
    return obj(name,[sprite("Atlases/Interface",look,w,h,depth),b,{"$type":"VexaEngine::Audio::ButtonSound","groupName":"ButtonClick"}],ch,pos=pos,oid=oid)
def dim(depth=0):
    return obj("Dim",[sprite("Atlases/Common","white",4000,4000,depth,"#050A14B0"),{"$type":"engine::UITouchArea"}])
def box_shell(name, eid, comps, children, title, w, h, closeY, depth=0, titleSize=60, titleY=None, closeW=320):
    """A middle-layer box: dim, frame, title, the caller's children and a close button; widget depths from
    `depth` up. `titleY` sets the title's height where the box does not put it at h//2-90."""
    # The element first: the middle layer and the close button reach the box through it.
    return obj(name,[{"$type":"engine::UIPanel","depth":45},
        {"$type":"VexaEngine::Space::UIElement","$id":eid,"cateGory":"Fade"},
        {"$type":"VexaEngine::Space::OnBackBox","level":1}]+comps,
        [dim(depth),obj("Frame",[sprite("Atlases/Interface","DialogFrame",w,h,depth+1)]),
         obj("Title",[label(title,titleSize,"#FFFFFF",depth+3,True)],pos=(0,h//2-90 if titleY is None else titleY))]+children+
        [button("Close",(0,closeY),"CLOSE",[call(eid,"close")],w=closeW,h=110,depth=depth+11)],active=False)
def include(path, name=None, active=True):
    """A template included by path, named when the patch that places it finds it again by name."""
    o={"name":name} if name else {}
    o["$template"]=path
    if not active: o["active"]=False
    return o
def load(p): return json.load(open(p))
def save(p,d,indent): open(p,'w').write(json.dumps(d,indent=indent,ensure_ascii=False)+'\n')
def find(o,name):
    if o.get('name')==name: return o
    for c in o.get('children',[]):
        r=find(c,name)
        if r: return r
def replace_child(parent, name, new):
    """Puts `new` in place of the child named `name`, or last when there is none."""
    for i,c in enumerate(parent["children"]):
        if c.get("name")==name:
            parent["children"][i]=new
            return
    parent["children"].append(new)
def template(name, root): save(UI+name+".json",{"$template":root},1)
