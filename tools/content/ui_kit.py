"""Small builders for the content pack's UI templates and scenes (objects, labels, sprites, buttons)."""
import json
BOLD="/usr/share/fonts/truetype/play/Play-Bold.ttf"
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
def load(p): return json.load(open(p))
def save(p,d,indent): open(p,'w').write(json.dumps(d,indent=indent,ensure_ascii=False)+'\n')
def find(o,name):
    if o.get('name')==name: return o
    for c in o.get('children',[]):
        r=find(c,name)
        if r: return r
