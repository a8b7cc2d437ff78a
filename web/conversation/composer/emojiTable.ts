// The emoji panel's categories, each list one text split into its graphemes
// (no separators, which would cost a byte an emoji). Joined emoji keep their
// zero-width joiner (U+200D), so they stay one grapheme and draw as one glyph.
// The texts are written packed (see emojiPacking.ts): to change a list, unpack
// it, edit the emoji, and write `packEmoji` of the result back.
import { unpackEmoji } from "./emojiPacking";

interface EmojiCategory {
  id: string;
  /** Tab tooltip. */
  name: string;
  /** Tab label. */
  icon: string;
  emoji: string[];
}

const graphemes = new Intl.Segmenter();
const list = (packed: string): string[] => Array.from(graphemes.segment(unpackEmoji(packed)), (part) => part.segment);

export const EMOJI_CATEGORIES: readonly EmojiCategory[] = [
  {
    id: "smileys",
    name: "Смайлы",
    icon: "😀",
    emoji: list("BEC?GA{?o{6>{7*C{6EC?{@h{6I{?u{6TAEA{@j{6GRC{?v{6Y{?YHX@+>Z{6LCk{6KEx*D|{24{?q{6HJX{?p{6tE{?ZEON;{@mC@{6u{?}3{@kG{6J{?]{At{6QLh/CEC{@r{6fCCJ7?MF&O=7XD{@i{6d?A{?x{6D{1cCo{?m{1]D{?b{6z@CDCCEAA"),
  },
  {
    id: "gestures",
    name: "Жесты",
    icon: "👍",
    emoji: list("{1-C@{?TE[#G!~{?j{E@{?k;C{1(C?C[#D1~{EE{1+{?f{4x~[#F}{5%{EACCC{1/{74{EF{10{@%-{77[#G#~{1i{@&{26{Ab9C{0z{A]{0}{B,{DhC{AW?{0xC~FA{E6{1oj8H=D{4W~{20"),
  },
  {
    id: "people",
    name: "Люди",
    icon: "🧑",
    emoji: list("{1V{Av{1FC{Au{1HC{Aw{1TC{Ax{1Q?{4Y~{1f{@o{1W{@({1X=A{Ay{@){1P{@!C{1_{.e{@*{AXCfCCCCCC{1jC{8J{AqC{/K{1g{4b<~{1O{AzD{8TN{1KCChD{1J{5w~{1DC{Dj"),
  },
  {
    id: "nature",
    name: "Природа",
    icon: "🌿",
    emoji: list("{0n=>N9{A*{0sC.I{@y{0fKC?{70CC{0F{A-{0HUA@{A%AF@{0r{0Kc{A!{0Q{DV{A+{0@T@{A7{4]~{@z{0V-{A.J{0M{A1A2{0UAAOI{0?{A({0>=C{A3{0L{A;6{0b{A2H{07CLJ;D{A9{0D{A,{0IV{0<M{@}{4.~{0;<{0w~{A4{-i{.d{-fCC?P[#D,~{-t{.m{-wAAE{0N{-r{1t{-kD{@4{-n@FA#A?A[#T!{-O[#G@[#Ee[#Cp~{21{3a{-Z~{-8[#Cl~[#F1[#Cm~{-W~[#F4~{-Y~A~[#G_~[#Co~[#F0{23{-:"),
  },
  {
    id: "food",
    name: "Еда",
    icon: "🍔",
    emoji: list("{.+AD<CC?@N{Dx{.!LA{@e{.){@Y:{-yC{@EWH({-j~{Dy{-q{@I{Dz{AhC{@H{.<{@De{.:{@JT{Ad{@N{.O{Al{@R{Ak{@GX{.3A{-amM8{D}{@b{-bC{E!{@M{Aj{@L{.N{E#{@W6{.]{Af{@c{.M)CCCCCGCCC{@f{.={@SCC{.BCCCCZ0{Ae{@]{.GCCCCO{@O[#D){E%{.QCJ;CCCC{@6C{AgHC"),
  },
  {
    id: "activity",
    name: "Занятия",
    icon: "⚽",
    emoji: list("[#F){/HJ[#F*{@B{/FT;{@C{/9{D!{/]k{/ZA{@A{/W{D&{@9[#Fc{D#{0-{/+{@3MC{/E{99E=[#Fh~{@@{/G[#Fg~{/J{D%{/S~{@0>[#Fi~{@.F{/T~={B!{/LH{@1{87{A}{8IA{/N{@;CC{/M{.v~{0)~{.w~V6~M{@-{/5{Cl{/0F:EW?{@5{/?E@{D9{/C9[#Dw~{/7F=D{B5"),
  },
  {
    id: "travel",
    name: "Места",
    icon: "🚀",
    emoji: list("{8+@F5D{/V~{8&@C@{9;{8.CC{AOPA{94{8F{95{/U~{9:{8<.;M@MAA%JUA)CE<FCEA[#Fx~{9+C?~{2F{90~{7l{98{7m{96[#Fe{88{9#~P~[#Fd~{86[#ES{DA[#Fm{8;AA{66~G@A{0!A2~{/)C@[#FbA~{/b~I~A~{-;[#F_~{/_~{67{/a~[#Fj{/lC9~D~?~X7L9CCCDDC@{1v{/g~[#FV{40C{8m{4/[#FU~{-1D{/e~{-4CCCD{.q{6:{-=CCC"),
  },
  {
    id: "objects",
    name: "Предметы",
    icon: "💡",
    emoji: list("[#:z{3){2G[#;0~{55~E~K~{4a~{2ICCC{34=CC{/-{35~?C{.y~[#=Q~C~@{4T~[#:}[#=S{2qpC{2-{3b{4S~{B;{8z~{2D?ADC{D={2<E{1r[#EV~{D@{B<{3cC[#ER~{8x~[#F;~{3e[#EY~{B=[#F?~{B>{3g{2/{B4{3f{5u~[#ET~{8y~{8@[#Et~{DJ{0.{3j{37{BK{1l[#EW~{3iA{4W~{CuC{1nA{Ct{B8{A@{B7A{-Q~{BECC{8Q5QD{BH{D6{BI9{3I{5q~{8>{D5{8c~F~{BD{5L~{8e~G{.aII3LA{D([#Fy~{2yAAI>CCC;K8A:)CO;@C{5f~C~{2RAD{5S~v~{5T~{2W8C{5R~{3(#C@EDCCC>{3N{BC{3O{2ZDA{B:{2XC[#Fr~{4r~C~[#G*~{4t~C~{2m[#G&~{3ECCCDC"),
  },
  {
    id: "symbols",
    name: "Символы",
    icon: "❤️",
    emoji: list("[#H(~{B-{2&AAE{?V{54{?U{1x[#H&~{1yK7FADGD[#DB~[#G5~[#D>~{4-~[#DL~[#G9~{3ke[#DC~9~{8h[#F:[#D_CCCCCCCCCCC{(l[#E]~{+)[#D6~C~{3,A{*f%dD?~[#GL~{(r{2:{+([#n5~@~{*dCF;{(D~C~cE/~_[#Gh[#T){8i[#F@{2k{8?{2;5[#E(~{8K:F@{3V{3-{8A[#Gs@@C[#28~O~{3=C[#g#~[#Ed~{8L{3m[#E_~{3l[#E;~[#Fu{*]{2E[#Gc~.~a{-@{2,[#@%~{-0{20{/s{8R[#E?{(S~{*c{*.~{8VCCC6CDA5{/.{3.{*-{3][#59~{3_?A{(nCD;E@[!!T~^C~^C~^C~^C~^C~^C~^C~^C~^C~^{3WE[#Bv~[#=X~9~L~C~5~C~=C{38CC[#C(~{3xC[#=KC[#Hi~[#S-~C~C~[#6C~C~C~?~A~A~X~A~[#MT~C~{3;CXADDA[#G,~[#HYCC[#G.~{2>A[#4z~[!%#~G~[#fp~[#HxQ{3vC?C?C>A[#Bj~C~[#CjAA~A~[#SCC{3@ADCLC{2sA{0y~|{6!~{28C{6+~[#Dx~E~D~C~{%K{/<{!({44CCCCCCCCCCC"),
  },
];
