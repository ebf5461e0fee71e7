"""Writes data/f_arbitraryTriangle.json, the formulas of the arbitrary triangle.

Each formula is built once as an expression that knows its LaTeX (in the grammar of Tavo's
evaluator) and its value, and is written for every labelling of the triangle's corners. The C++
tests in this folder check the written file: every formula against triangles built
independently, and every combination of given values through the derivation loop.

Run from anywhere: python3 tests/knowledge/write_triangle_formulas.py
"""
import itertools
import json
import math
import pathlib

D=math.pi/180

# An expression: its LaTeX, its value for a dict of values (degrees for angles), and how loosely it
# binds (0 atom, 1 product, 2 sum), which decides where brackets go.
class E:
    def __init__(s,tex,f,lvl): s.tex,s.f,s.lvl=tex,f,lvl
def V(k): return E(k,lambda v:v[k],0)
def N(x): return E(str(x),lambda v:x,0)
def br(e): return E('\\left('+e.tex+'\\right)',e.f,0)
def add(*xs):
    return E('+'.join(x.tex for x in xs),lambda v:sum(x.f(v) for x in xs),2)
def sub(x,*ys):
    t=x.tex
    for y in ys: t+='-'+(br(y).tex if y.lvl==2 else y.tex)
    return E(t,lambda v:x.f(v)-sum(y.f(v) for y in ys),2)
def mul(*xs):
    t='\\cdot '.join((br(x).tex if x.lvl==2 else x.tex) for x in xs)
    def f(v):
        p=1
        for x in xs: p*=x.f(v)
        return p
    return E(t,f,1)
def frac(x,y): return E('\\frac{'+x.tex+'}{'+y.tex+'}',lambda v:x.f(v)/y.f(v),0)
def sqrt(x): return E('\\sqrt{'+x.tex+'}',lambda v:math.sqrt(x.f(v)),0)
def sq(x):
    b=x.tex if (x.lvl==0 and (x.tex.replace('_','').isalnum())) else br(x).tex
    return E(b+'^{2}',lambda v:x.f(v)**2,0)
def fn(name,g):
    return lambda x:E('\\'+name+'('+x.tex+')',lambda v:g(x.f(v)),0)
sin=fn('sin',lambda t:math.sin(t*D)); cos=fn('cos',lambda t:math.cos(t*D)); tan=fn('tan',lambda t:math.tan(t*D))
def _asin(x):
    if x>1 and x<1+1e-12: x=1
    return math.asin(x)/D
def _acos(x):
    x=max(-1,min(1,x)) if abs(x)<1+1e-12 else x
    return math.acos(x)/D
arcsin=fn('arcsin',_asin); arccos=fn('arccos',_acos); arctan=fn('arctan',lambda x:math.atan(x)/D)


# With x = U hi hj / (4A), Heron's formula gives x^3 - 2s x^2 + (s^2 + q + q^2/U^2) x - s q = 0
# for s = hi + hj, q = hi hj. Of its three real roots the middle one is the larger of the two
# triangles; the largest root breaks a triangle inequality.
def area_from_two_heights_and_perimeter(hi,hj,U,smaller=False):
    M=sub(add(sq(hi),sq(hj)),mul(hi,hj),mul(N(3),sq(frac(mul(hi,hj),U))))
    arg=mul(frac(add(hi,hj),mul(N(2),sqrt(M))),frac(sub(mul(N(5),hi,hj),mul(N(2),sq(hi)),mul(N(2),sq(hj)),mul(N(18),sq(frac(mul(hi,hj),U)))),M))
    third=frac(arccos(arg),N(3))
    # The largest root (cos of a third of the angle) belongs to the smaller triangle.
    root=cos(third) if smaller else cos(sub(third,N(120)))
    return mul(frac(mul(N(3),U),N(8)),frac(mul(hi,hj),add(hi,hj,mul(sqrt(M),root))))

W=['alpha','beta','gamma']; S=['a','b','c']; H=['h_a','h_b','h_c']
ALL=W+S+H+['U','A']
# A condition on a value that is not known yet is not tested: `g(k)` means "only while k is
# unknown". `acute(k)` is the choice of an arcsine.
def g(k): return f"{k} lessThan 0"
def acute(k): return f"{k} lessThanOrEqual 90"
def obtuse(k): return f"{k} greaterThanOrEqual 90"

# Formulas that hold in every triangle, for the corner i and the other corners j and k.
def unique_templates(i,j,k):
    w=[V(x) for x in W]; s=[V(x) for x in S]; h=[V(x) for x in H]; U=V('U'); A=V('A')
    one_cos=lambda t: add(N(1),cos(t))
    F=[]
    def f(name,searched,given,expr,desc): F.append(dict(id=name,searched=searched,given=given,expr=expr,conds=[],desc=desc))
    f('angleSum',W[i],[W[j],W[k]],sub(N(180),w[j],w[k]),'The angles of a triangle add up to 180 degrees.')
    f('lawOfCosinesSide',S[i],[S[j],S[k],W[i]],sqrt(sub(add(sq(s[j]),sq(s[k])),mul(N(2),s[j],s[k],cos(w[i])))),'Law of cosines: the side {si} from the sides {sj} and {sk} and the angle {wi} between them.')
    f('lawOfCosinesAngle',W[i],[S[i],S[j],S[k]],arccos(frac(sub(add(sq(s[j]),sq(s[k])),sq(s[i])),mul(N(2),s[j],s[k]))),'Law of cosines solved for the angle {wi}, from the three sides.')
    f('lawOfSinesSide',S[i],[S[j],W[i],W[j]],frac(mul(s[j],sin(w[i])),sin(w[j])),'Law of sines: {si} / sin({wi}) = {sj} / sin({wj}).')
    f('perimeter','U',[S[i],S[j],S[k]],add(s[i],s[j],s[k]),'The perimeter is the sum of the sides.')
    f('sideFromPerimeter',S[i],['U',S[j],S[k]],sub(U,s[j],s[k]),'The side {si} is the perimeter less the sides {sj} and {sk}.')
    f('heron','A',[S[i],S[j],S[k]],frac(mul(sqrt(mul(add(s[i],s[j],s[k]),sub(add(s[j],s[k]),s[i]))),sqrt(mul(sub(add(s[i],s[k]),s[j]),sub(add(s[i],s[j]),s[k])))),N(4)),"Heron's formula: the area from the three sides, as two square roots so that no intermediate product grows beyond the square of a length.")
    f('heightFromSideAndAngle',H[i],[S[j],W[k]],mul(s[j],sin(w[k])),'The height {hi} is the side {sj} times the sine of the angle {wk} between {sj} and the base {si}.')
    f('sideFromHeightAndAngle',S[j],[H[i],W[k]],frac(h[i],sin(w[k])),'The height {hi} is {sj} sin({wk}), solved for the side {sj}.')
    f('areaFromSideAndHeight','A',[S[i],H[i]],frac(mul(s[i],h[i]),N(2)),'The area is half the side {si} times its height {hi}.')
    f('sideFromAreaAndHeight',S[i],['A',H[i]],frac(mul(N(2),A),h[i]),'The area is {si} {hi} / 2, solved for the side {si}.')
    f('heightFromAreaAndSide',H[i],['A',S[i]],frac(mul(N(2),A),s[i]),'The area is {si} {hi} / 2, solved for the height {hi}.')
    f('areaFromTwoSidesAndAngle','A',[S[j],S[k],W[i]],frac(mul(s[j],s[k],sin(w[i])),N(2)),'The area is half the product of the sides {sj} and {sk} and the sine of the angle {wi} between them.')
    f('sideFromAreaSideAndAngle',S[k],['A',S[j],W[i]],frac(mul(N(2),A),mul(s[j],sin(w[i]))),'The area is {sj} {sk} sin({wi}) / 2, solved for the side {sk}.')
    f('sideFromPerimeterAndAngles',S[i],['U',W[i],W[j],W[k]],frac(mul(U,sin(w[i])),add(sin(w[i]),sin(w[j]),sin(w[k]))),'Law of sines: the sides share the perimeter in the ratio of the sines of their opposite angles.')
    f('sideFromAreaAndAngles',S[i],['A',W[i],W[j],W[k]],sqrt(frac(mul(N(2),A,sin(w[i])),mul(sin(w[j]),sin(w[k])))),'Law of sines and the area {sj} {sk} sin({wi}) / 2, solved for the side {si}.')
    f('sideFromPerimeterSideAndAngle',S[k],['U',S[j],W[i]],frac(mul(U,sub(U,mul(N(2),s[j]))),mul(N(2),sub(U,mul(s[j],one_cos(w[i]))))),'Law of cosines for {si}, with {si} written as U - {sj} - {sk}, solved for the side {sk}.')
    f('angleFromHeights',W[i],[H[i],H[j],H[k]],arccos(frac(sub(add(frac(h[k],h[j]),frac(h[j],h[k])),frac(mul(h[j],h[k]),sq(h[i]))),N(2))),'The sides are inversely proportional to their heights; the law of cosines of that shape gives the angle {wi}, written with ratios of heights.')
    f('areaFromPerimeterSideAndOppositeAngle','A',['U',S[i],W[i]],frac(mul(sub(sq(sub(U,s[i])),sq(s[i])),sin(w[i])),mul(N(4),one_cos(w[i]))),'The sides {sj} and {sk} have the sum U - {si} and, by the law of cosines, the product ((U - {si})^2 - {si}^2) / (2 (1 + cos({wi}))).')
    f('perimeterFromAreaSideAndOppositeAngle','U',['A',S[i],W[i]],add(s[i],sqrt(add(sq(s[i]),frac(mul(N(4),A,one_cos(w[i])),sin(w[i]))))),'Law of cosines for {si}, with the product of {sj} and {sk} taken from the area.')
    f('sideFromPerimeterAreaAndOppositeAngle',S[i],['U','A',W[i]],frac(sub(sq(U),frac(mul(N(4),A,one_cos(w[i])),sin(w[i]))),mul(N(2),U)),'Law of cosines for {si}, with the sum of {sj} and {sk} from the perimeter and their product from the area.')
    f('angleFromPerimeterAreaAndOppositeSide',W[i],['U','A',S[i]],mul(N(2),arctan(frac(mul(N(4),A),mul(U,sub(U,mul(N(2),s[i])))))),'The cotangent of half the angle {wi} is U (U - 2 {si}) / (4 A).')
    f('sideFromPerimeterHeightAndOppositeAngle',S[i],['U',H[i],W[i]],frac(sq(U),mul(N(2),add(U,frac(mul(h[i],one_cos(w[i])),sin(w[i]))))),'Law of cosines for {si}, with the sum of {sj} and {sk} from the perimeter and their product from the area {si} {hi} / 2.')
    f('angleFromSideTwoHeightsAndPerimeter',W[i],[S[i],H[j],H[k],'U'],arccos(frac(sub(add(sq(h[j]),sq(h[k])),mul(sq(s[i]),sq(frac(add(h[j],h[k]),sub(U,s[i]))))),mul(N(2),h[j],h[k]))),'With {sj} = {hk} / sin({wi}) and {sk} = {hj} / sin({wi}), the perimeter gives sin({wi}) = ({hj} + {hk}) / (U - {si}), and the law of cosines gives the angle.')
    return F

# Formulas that choose one of two triangles. Their guards cover every value that differs between
# the two, their own included, so they act only while the choice is open and never count in the
# contradiction check of given values. They come after the formulas above in the file. Each is
# followed by its alternative, which takes the other triangle: the solver follows it in a second
# derivation and never picks it on its own.
def branch_templates(i,j,k):
    w=[V(x) for x in W]; s=[V(x) for x in S]; h=[V(x) for x in H]; U=V('U'); A=V('A')
    F=[]
    def f(name,searched,given,expr,conds,desc,alt=None):
        F.append(dict(id=name,searched=searched,given=given,expr=expr,conds=conds,desc=desc))
        if alt:
            altName,altExpr,altConds,altDesc,note=alt
            F.append(dict(id=altName,searched=searched,given=given,expr=altExpr,conds=altConds,desc=altDesc,alternativeOf=name,note=note))
    two='Where two triangles fit, this takes the one in which the angle is acute; it stays unused once a value that tells the two apart is known.'
    other='The other triangle of {first}: the angle is obtuse, 180 degrees less the arcsine.'
    def arcsinBranch(name,searched,given,x,guards,desc):
        f(name,searched,given,arcsin(x),[acute(searched)]+[g(y) for y in guards],desc+' '+two,
          (name+'Obtuse',sub(N(180),arcsin(x)),[obtuse(searched)]+[g(y) for y in guards],other.format(first=name),None))
    arcsinBranch('lawOfSinesAngle',W[j],[S[j],S[i],W[i]],frac(mul(s[j],sin(w[i])),s[i]),[W[k],S[k],H[i],H[j],'U','A'],'Law of sines solved for the angle {wj}.')
    arcsinBranch('angleFromHeightSideAndAngle',W[k],[H[i],S[j],W[i]],frac(h[i],s[j]),[W[j],S[i],S[k],H[j],'U','A'],'The height {hi} is {sj} sin({wk}).')
    arcsinBranch('angleFromHeightAndSides',W[k],[H[i],S[j],S[i]],frac(h[i],s[j]),[W[i],W[j],S[k],H[k],'U'],'The height {hi} is {sj} sin({wk}).')
    arcsinBranch('angleFromHeightOnThirdSide',W[i],[H[k],S[j],S[i]],frac(h[k],s[j]),[W[j],W[k],S[k],H[i],H[j],'U','A'],'The height {hk} is {sj} sin({wi}).')
    arcsinBranch('angleFromSideAndTwoHeights',W[k],[H[j],S[i],H[k]],frac(h[j],s[i]),[W[i],W[j],S[j],S[k],H[i],'U','A'],'The height {hj} is {si} sin({wk}).')
    arcsinBranch('angleFromSideHeightAndPerimeter',W[k],[H[j],S[i],'U'],frac(h[j],s[i]),[W[i],W[j],S[j],S[k],H[i],H[k],'A'],'The height {hj} is {si} sin({wk}).')
    arcsinBranch('angleFromAreaAndSides',W[k],['A',S[i],S[j]],frac(mul(N(2),A),mul(s[i],s[j])),[W[i],W[j],S[k],H[k],'U'],'The area is {si} {sj} sin({wk}) / 2.')
    if j<k:
        d=sqrt(sub(sq(sub(U,s[i])),frac(mul(N(2),sub(sq(sub(U,s[i])),sq(s[i]))),add(N(1),cos(w[i])))))
        half=frac(mul(d,cos(frac(w[i],N(2)))),s[i])
        guards=[g(x) for x in [S[j],S[k],W[k],H[j],H[k]]]
        f('angleFromPerimeterSideAndOppositeAngle',W[j],[W[i],S[i],'U'],add(sub(N(90),frac(w[i],N(2))),arcsin(half)),
          [f"{W[j]}+{W[j]}+{W[i]} greaterThanOrEqual 180"]+guards,
          "Mollweide's formula, with {sj} - {sk} from their sum U - {si} and their product. The two triangles that fit are mirror images; this takes the one in which {wj} is not smaller than {wk}, and stays unused once a value that tells them apart is known.",
          ('angleFromPerimeterSideAndOppositeAngleMirror',sub(N(90),frac(w[i],N(2)),arcsin(half)),
           [f"{W[j]}+{W[j]}+{W[i]} lessThanOrEqual 180"]+guards,
           "Mollweide's formula for the mirror image of the triangle of angleFromPerimeterSideAndOppositeAngle: the angle {wj} is not larger than {wk}.",
           f"mirrorImage§{S[j]}§{S[k]}"))
    if i<j:
        guards=['A lessThan 0']+[g(x) for x in W+S+[H[k]]]
        f('areaFromTwoHeightsAndPerimeter','A',[H[i],H[j],'U'],area_from_two_heights_and_perimeter(h[i],h[j],U),guards,
          "With {sj} = 2A / {hj} and {si} = 2A / {hi}, Heron's formula turns into a cubic equation for U {hi} {hj} / (4A), solved here in its trigonometric form. Two of its roots give triangles; this takes the larger one, and stays unused once a value that tells the two apart is known.",
          ('areaFromTwoHeightsAndPerimeterSmaller',area_from_two_heights_and_perimeter(h[i],h[j],U,True),guards,
           "The other root of the cubic equation of areaFromTwoHeightsAndPerimeter: the smaller of the two triangles.",None))
    return F

def build():
    out=[]; seen=set()
    for tmpl in (unique_templates, branch_templates):
        for p in itertools.permutations(range(3)):
            for fm in tmpl(*p):
                key=(fm['searched'],frozenset(fm['given']),fm['id'])
                if key in seen: continue
                seen.add(key); fm['branch']= tmpl is branch_templates
                i,j,k=p
                fm['desc']=fm['desc'].format(si=S[i],sj=S[j],sk=S[k],wi=W[i],wj=W[j],wk=W[k],hi=H[i],hj=H[j],hk=H[k])
                out.append(fm)
    return out


def write(path, records):
    def lines(record):
        return "  {\n" + ",\n".join(f"    {json.dumps(k)}: {json.dumps(v, ensure_ascii=False)}"
                                     for k, v in record.items()) + "\n  }"
    path.write_text("[\n" + ",\n".join(lines(r) for r in records) + "\n]\n")


def main():
    records = []
    for f in build():
        record = {"category": "Mathematics", "subcategory": "Geometry",
                  "topic": "Arbitrary Triangle", "type": "Equation",
                  "imageName": "arbitraryTriangle", "searched": f['searched'], "given": f['given'],
                  "latex": f"{f['searched']} = {f['expr'].tex}",
                  "identifier": f"{f['id']}.{f['searched']}.{'.'.join(f['given'])}"}
        if f['conds']:
            record["conditions"] = f['conds']
        record["description"] = f['desc']
        if f.get('alternativeOf'):
            record["alternativeOf"] = f"{f['alternativeOf']}.{f['searched']}.{'.'.join(f['given'])}"
        if f.get('note'):
            record["note"] = f['note']
        records.append(record)
    root = pathlib.Path(__file__).resolve().parents[2]
    write(root / "data" / "f_arbitraryTriangle.json", records)


if __name__ == "__main__":
    main()
