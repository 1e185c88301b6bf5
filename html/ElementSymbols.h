// Every element symbol, in the order of TElemSymb. This one list makes both the enumeration and the
// symbols' own names (SymbolIdent), so a new element is added here only. The order matters: the
// builders use ranges and sets of symbols. The first five are token kinds.
#pragma once

// clang-format off
#define QUILLON_ELEMENT_SYMBOLS(X) \
  X(OtherChar) X(CommandSy) X(StringSy) X(EolSy) X(EofSy) X(XmlSy) \
  X(DocTypeSy) X(HtmlSy) X(HeadSy) X(HtmlEndSy) X(HeadEndSy) X(FrameSetSy) \
  X(FrameSetEndSy) X(FrameSy) X(NoFramesSy) X(NoFramesEndSy) X(TitleElemSy) X(TitleEndSy) \
  X(BaseSy) X(LinkElemSy) X(MetaSy) X(StyleSy) X(StyleEndSy) X(ScriptSy) \
  X(ScriptEndSy) X(BaseFontSy) X(BgSoundSy) X(HRSy) X(BRSy) X(ImageSy) \
  X(PanelSy) X(IFrameSy) X(IFrameEndSy) X(ProgressSy) X(ProgressEndSy) X(MeterSy) \
  X(MeterEndSy) X(MapSy) X(MapEndSy) X(AreaSy) X(PageSy) X(ObjectSy) \
  X(ObjectEndSy) X(ParamSy) X(SpanSy) X(NoBrSy) X(SpanEndSy) X(NoBrEndSy) \
  X(WbrSy) X(FontSy) X(BSy) X(ISy) X(SSy) X(StrikeSy) \
  X(USy) X(SubSy) X(SupSy) X(BigSy) X(SmallSy) X(TTSy) \
  X(FontEndSy) X(BEndSy) X(IEndSy) X(SEndSy) X(StrikeEndSy) X(UEndSy) \
  X(SubEndSy) X(SupEndSy) X(BigEndSy) X(SmallEndSy) X(TTEndSy) X(EmSy) \
  X(StrongSy) X(CodeSy) X(KbdSy) X(SampSy) X(CiteSy) X(VarSy) \
  X(AbbrSy) X(AcronymSy) X(DfnSy) X(EmEndSy) X(StrongEndSy) X(CodeEndSy) \
  X(KbdEndSy) X(SampEndSy) X(CiteEndSy) X(VarEndSy) X(AbbrEndSy) X(AcronymEndSy) \
  X(DfnEndSy) X(DelSy) X(InsSy) X(MarkSy) X(TimeSy) X(DelEndSy) \
  X(InsEndSy) X(MarkEndSy) X(TimeEndSy) X(ASy) X(AEndSy) X(BodySy) \
  X(PSy) X(DivSy) X(CenterSy) X(BodyEndSy) X(PEndSy) X(DivEndSy) \
  X(CenterEndSy) X(ArticleSy) X(SectionSy) X(MainSy) X(NavSy) X(AsideSy) \
  X(FigureSy) X(FigCaptionSy) \
  X(ArticleEndSy) X(SectionEndSy) X(MainEndSy) X(NavEndSy) X(AsideEndSy) X(FigureEndSy) \
  X(FigCaptionEndSy) X(H1Sy) \
  X(H2Sy) X(H3Sy) X(H4Sy) X(H5Sy) X(H6Sy) X(H1EndSy) \
  X(H2EndSy) X(H3EndSy) X(H4EndSy) X(H5EndSy) X(H6EndSy) X(HGroupSy) \
  X(HeaderSy) X(FooterSy) X(AddressSy) X(BlockQuoteSy) X(PreSy) X(HGroupEndSy) \
  X(HeaderEndSy) X(FooterEndSy) X(AddressEndSy) X(BlockQuoteEndSy) X(PreEndSy) X(OLSy) \
  X(LISy) X(ULSy) X(DirSy) X(MenuSy) X(DLSy) X(DDSy) \
  X(DTSy) X(OLEndSy) X(LIEndSy) X(ULEndSy) X(DirEndSy) X(MenuEndSy) \
  X(DLEndSy) X(DDEndSy) X(DTEndSy) X(liAloneSy) X(TableSy) X(TableEndSy) \
  X(ColGroupSy) X(ColGroupEndSy) X(ColSy) X(CaptionSy) X(CaptionEndSy) X(THeadSy) \
  X(TBodySy) X(TFootSy) X(THeadEndSy) X(TBodyEndSy) X(TFootEndSy) X(TRSy) \
  X(TREndSy) X(THSy) X(TDSy) X(THEndSy) X(TDEndSy) X(FormSy) \
  X(FormEndSy) X(FieldsetSy) X(FieldsetEndSy) X(LegendSy) X(LegendEndSy) X(LabelSy) \
  X(LabelEndSy) X(TextAreaSy) X(SelectSy) X(OptionSy) X(ButtonSy) X(ButtonEndSy) \
  X(InputSy) X(TextAreaEndSy) X(SelectEndSy) X(OptionEndSy)
// clang-format on
